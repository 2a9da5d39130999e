/*
 * Tests the ten bonus-level scripts on levels built by BonusLevels. Each test loads a ScriptLevel
 * into the ScriptTest fixture, drives the script through direct button calls, physics steps and
 * finished actions, and then checks bodies, sprites, the host's recorded calls, the log and
 * recorded achievements. The fixture registers the pictures whose absence the scripts do not
 * report, so that only the names the levels list can go missing. Some tests take levels from
 * allBonusLevels by position and so depend on its order.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/SpecialLevels/BonusScripts.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "tests/Classes/ScriptFixture.h"
#include "tests/Classes/Vantorals/SpecialLevels/BonusLevels.h"
#include "tests/support/LogCapture.h"

using namespace vantorals;
using test::ScriptLevel;

namespace {

constexpr float kPointsPerMetre = 32;

class BonusScriptsTest : public test::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Pictures the levels need but whose absence the scripts do not report themselves: the
        // buttons', the platforms' and the candle's, and the animation frames after the first.
        for (const char* frame : {"Button1_Empty.png", "Button1_Empty_Pressed.png", "ButtonLeftRightSign.png",
                                  "ButtonLeftRightSign_Pressed.png", "BonusPlatform100.png", "Candle.png"})
            addDistinctFrame(frame);
        // The numbering starts at 2 because CandleFire1.png and Skyrocket1.png are names that
        // candleLevel lists, and the scripts report those when they are missing.
        for (int i = 2; i <= 12; ++i) addDistinctFrame("CandleFire" + std::to_string(i) + ".png");
        for (int i = 2; i <= 31; ++i) addDistinctFrame("Skyrocket" + std::to_string(i) + ".png");
    }

    ButtonPlatformLevel* script() const { return dynamic_cast<ButtonPlatformLevel*>(level_->specialLevel()); }

    nimbrel2d::CCSprite* spriteShowing(const std::string& frameName) const {
        auto* frame = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
        for (nimbrel2d::CCSprite* sprite : test::childrenOf<nimbrel2d::CCSprite>(level_.get())) {
            // The frame is looked up once, and a frame missing from the cache gives nullptr even
            // when sprites exist. The first matching child in drawing order wins.
            if (frame && sprite->isFrameDisplayed(frame)) return sprite;
        }
        return nullptr;
    }

    /// Runs every action started on the level's children to its end, again and again, so that
    /// call-backs that start further actions see those end too.
    void playAllActions() {
        // Six rounds allow actions to start further actions in callbacks up to six levels deep.
        // Anything started in the last round is left running.
        for (int round = 0; round < 6; ++round) finishActions();
    }
};

/// What a press of one button does to one platform: the direction it sets off in and how far
/// (points) from its start it stops.
struct Move {
    const char* platform;
    b2Vec2 direction;
    // Multiplied by direction, this gives the exact linear velocity the press must set, in metres
    // per second.
    float speed;
    float distance;
};

struct ButtonCase {
    const char* stem;
    std::vector<std::vector<Move>> buttons;
};

const b2Vec2 kLeft{-1, 0}, kRight{1, 0}, kDown{0, -1}, kUp{0, 1};

TEST_F(BonusScriptsTest, EachButtonSendsItsPlatformsToTheirOtherEdgeAndStopsThemThere) {
    // The cases are in the same order as allBonusLevels, because index n picks both the case and
    // the level.
    const std::vector<ButtonCase> cases = {
        {"BonusLevel1", {{{"platform1", kLeft, 3, 55}, {"platform2", kLeft, 3, 55}}}},
        {"BonusLevel2", {{{"platform1", kLeft, 3, 80}}}},
        {"BonusLevel3", {{{"platform1", kLeft, 3, 70}}}},
        {"BonusLevel4", {{{"platform1", kLeft, 3, 65}}, {{"platform2", kLeft, 3, 65}}}},
        {"BonusLevel5", {{{"platform1", kRight, 6, 80}}}},
        {"BonusLevel6", {{{"platform1", kRight, 6, 55}}}},
        {"BonusLevel7", {{{"platform1", kDown, 6, 60}}, {{"platform2", kUp, 6, 80}}}},
        {"BonusLevel8",
         {{{"platform2", kRight, 3, 60}, {"platform4", kRight, 3, 60}},
          {{"platform1", kRight, 3, 60}, {"platform3", kRight, 3, 60}}}},
        {"BonusLevel9", {{{"platform1", kRight, 3, 76}}, {{"platform2", kLeft, 3, 60}}}},
        {"BonusLevel10", {{{"platform1", kLeft, 5.25f, 60}}}},
    };
    const std::vector<ScriptLevel> levels = test::allBonusLevels();
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const ButtonCase& c = cases[n];
        SCOPED_TRACE(c.stem);
        load(levels[n]);
        ASSERT_TRUE(script());
        std::vector<b2Body*> platforms;
        std::vector<b2Vec2> starts;
        // Collects platform1, platform2 and so on until a name has no body. The numbering must run
        // without gaps, and starts[k] belongs to platform k+1.
        for (int i = 1; body("platform" + std::to_string(i)); ++i) {
            platforms.push_back(body("platform" + std::to_string(i)));
            starts.push_back(platforms.back()->GetPosition());
        }
        for (std::size_t button = 0; button < c.buttons.size(); ++button) {
            SCOPED_TRACE("button " + std::to_string(button + 1));
            host_.calls.clear();
            // The first button is pressed through onButtonPress and any second one through
            // onButtonPress2.
            button == 0 ? script()->onButtonPress(nullptr) : script()->onButtonPress2(nullptr);
            EXPECT_EQ(host_.calls, std::vector<std::string>{"sound TouchButton"});
            // Only the button's platforms set off.
            int moving = 0;
            // The comparison yields a bool, which adds 0 or 1, so moving counts platforms with any
            // nonzero velocity.
            for (b2Body* platform : platforms) moving += platform->GetLinearVelocity() != b2Vec2_zero;
            EXPECT_EQ(moving, int(c.buttons[button].size()));
            for (const Move& move : c.buttons[button]) {
                SCOPED_TRACE(move.platform);
                EXPECT_EQ(body(move.platform)->GetLinearVelocity(), move.speed * move.direction);
            }
            // After 120 steps each moved platform must have reached its edge and stopped.
            step(120);
            for (const Move& move : c.buttons[button]) {
                SCOPED_TRACE(move.platform);
                // The index comes from the last character, e.g. "platform2" gives '2'-'1' = 1, so
                // this only works for platforms numbered 1 to 9.
                const std::size_t index = std::string(move.platform).back() - '1';
                // For example, BonusLevel2 moves platform1 80 points left, which is 80/32 = 2.5 m
                // in -x from its start.
                const b2Vec2 end = starts[index] + (move.distance / kPointsPerMetre) * move.direction;
                EXPECT_NEAR(platforms[index]->GetPosition().x, end.x, 1e-4f);
                EXPECT_NEAR(platforms[index]->GetPosition().y, end.y, 1e-4f);
                EXPECT_EQ(platforms[index]->GetLinearVelocity(), b2Vec2_zero);
            }
        }
    }
}

TEST_F(BonusScriptsTest, BonusLevel1HintGoesAtTheFirstPress) {
    load(test::allBonusLevels()[0]);
    nimbrel2d::CCSprite* hint = spriteShowing("TutorialTextBonusLevels2.png");
    nimbrel2d::CCSprite* arrow = spriteShowing("ArrowHintBonus1.png");
    ASSERT_TRUE(hint && arrow);
    EXPECT_EQ(hint->position(), (platform::CGPoint{350, 285}));
    // Below the hint, turned to point down and to the left, at the button.
    EXPECT_EQ(arrow->position(), (platform::CGPoint{392, 194}));
    // 140 degrees turns the arrow down and to the left, toward the button.
    EXPECT_FLOAT_EQ(arrow->rotation(), 140);
    // The hint must still be fully opaque after 30 steps and finished actions, so only the press
    // hides it.
    step(30);
    finishActions();
    EXPECT_EQ(hint->opacity(), 255);
    script()->onButtonPress(nullptr);
    finishActions();
    EXPECT_EQ(hint->opacity(), 0);
    EXPECT_EQ(arrow->opacity(), 0);
}

TEST_F(BonusScriptsTest, BonusLevel4NarrowsItsPlatformPictures) {
    load(test::allBonusLevels()[3]);
    for (const char* name : {"platform1", "platform2"}) {
        // Both platforms of BonusLevel4 must carry the same narrowed horizontal scale on their
        // sprite.
        EXPECT_FLOAT_EQ(BodyInfo::of(body(name))->sprite->scaleX(), 0.9285714f) << name;
    }
}

TEST_F(BonusScriptsTest, BonusLevel10StopsOnlyHangingBallsOnItsPlatformFromSpinning) {
    struct Case {
        const char* name;
        std::string chain;
        bool stopped;
    };
    for (const Case& c :
         {Case{"hanging ball", R"(<distanceJoint type="chain" x1="240" y1="480" x2="240" y2="325"/>)", true},
          Case{"free ball", "", false}}) {
        SCOPED_TRACE(c.name);
        ScriptLevel level = test::allBonusLevels()[9];
        level.otherElements +=
            R"(<vantoral color="green" x="240" y="325" width="30" density="1"/>)" + c.chain;
        load(level);
        step(10);
        // Finds the ball touching platform1 after 10 steps of settling.
        b2Body* ball = BonusLevel10::checkHitVantoralAndBody(body("platform1"));
        ASSERT_TRUE(ball);
        // Checks that the chain actually made a joint, so the spin check below tests the case it
        // claims to.
        ASSERT_EQ(ball->GetJointList() != nullptr, c.stopped);
        // Spin is set by hand, and one step later the ball must be stopped exactly when it hangs
        // and still spinning when it is free.
        ball->SetAngularVelocity(5);
        step(1);
        EXPECT_EQ(ball->GetAngularVelocity() == 0, c.stopped) << ball->GetAngularVelocity();
    }
}

TEST_F(BonusScriptsTest, BonusLevel5FlameFollowsTheCandle) {
    load(test::candleLevel());
    nimbrel2d::CCSprite* flame = spriteShowing("CandleFire1.png");
    ASSERT_TRUE(flame);
    // The flame's drawing depth is checked together with its position, which follows the candle
    // sprite 16 points higher after 5 steps.
    EXPECT_EQ(flame->zOrder(), 22);
    step(5);
    const platform::CGPoint candle = BodyInfo::of(body("candleBody"))->sprite->position();
    EXPECT_EQ(flame->position(), (platform::CGPoint{candle.x, candle.y + 16}));
}

TEST_F(BonusScriptsTest, EachBonusScriptPlaysOnWithAnyOfItsNamesMissing) {
    for (const ScriptLevel& level : test::allBonusLevels()) {
        // Past the first frames, BonusLevel5's fuse is lit: its rocket flies, bursts and strikes.
        expectEachNameMissingIsReported(level, 30, [this] {
            if (ButtonPlatformLevel* buttons = script()) {
                buttons->onButtonPress(nullptr);
                buttons->onButtonPress2(nullptr);
            }
            playAllActions();
            step(30);
        });
    }
}

TEST_F(BonusScriptsTest, APlatformOrCandleWithoutItsPictureIsReportedOnceAndTheRestPlays) {
    struct Case {
        ScriptLevel level;
        std::vector<const char*> reported;
    };
    // Each case expects a picture-missing message for each listed body: both BonusLevel4 platforms
    // when they are built without a picture, and the candle built by candleLevel("").
    const Case cases[] = {
        {test::bonusLevel("BonusLevel4", 2, {"touchButtonPos1", "touchButtonPos2"}),
         {"platform1", "platform2"}},
        {test::candleLevel(""), {"candleBody"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.stem);
        testsupport::LogCapture log;
        load(c.level);
        step(30);
        const b2Vec2 start = body("platform1")->GetPosition();
        script()->onButtonPress(nullptr);
        playAllActions();
        step(30);
        for (const char* name : c.reported) {
            const std::string line = "Level Bonus " + std::to_string(host_.number) +
                                     " has no sprite on the body \"" + name +
                                     "\": that part of its script is left out";
            // Each message must appear exactly once, not once per frame or per use.
            EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), line), 1) << line;
        }
        EXPECT_NE(body("platform1")->GetPosition().x, start.x);
    }
    // Without its candle's picture the flame stays put, but the fuse still burns.
    EXPECT_EQ(social_.achievements(), std::vector<std::string>{"Fireworks Launcher"});
}

}  // namespace

namespace {

TEST_F(BonusScriptsTest, BonusLevel5StrikesEachBallOnceHoweverManyDetectorPartsItTouches) {
    load(test::candleLevel());
    // A second part of the detector under the same balls.
    b2PolygonShape part;
    // A density-0 box is centred on the detector body, so the balls on it touch two fixtures of
    // one body.
    part.SetAsBox(150 * 0.5f / 32, 10 * 0.5f / 32);
    body("fireworksDetector")->CreateFixture(&part, 0);
    step(5);
    std::vector<b2Body*> struck;
    for (b2Body* ball :
         BasicSpecialLevel::ballsOn(body("fireworksDetector"), BasicSpecialLevel::Contact::Touching))
        struck.push_back(ball);
    // Exactly the two balls on the detector count, and the ball elsewhere is not among them.
    ASSERT_EQ(struck.size(), 2u);
    playAllActions();
    ASSERT_EQ(social_.achievements(), std::vector<std::string>{"Fireworks Launcher"});
    for (b2Body* ball : struck) {
        // Each struck ball gets an impulse of 8 away from the detector's middle, so starting at
        // rest its x velocity is ±8/mass; a ball of mass 4 would end at ±2. A second strike from
        // the extra fixture would double that.
        const float push = ball->GetPosition().x < body("fireworksDetector")->GetPosition().x ? -8 : 8;
        EXPECT_NEAR(ball->GetLinearVelocity().x, push / ball->GetMass(), 0.05f);
    }
}

}  // namespace
