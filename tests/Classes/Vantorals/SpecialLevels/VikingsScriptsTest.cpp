/*
 * Tests the Vikings7 and Vikings18 level scripts by loading small authored levels into the script
 * fixture and stepping the physics. Vikings7 sails a kinematic ship, with an amphora and three Oar
 * nodes, between two ends of a river and watches a water sensor. Vikings18 acts on bodies entering
 * its sensor. The fixture's helpers find the level's children by class or by displayed frame, tick
 * the shared action manager by hand for sprite animations, and step until the ship stops or moves.
 * Body positions are compared with authored points divided by 32.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Vantorals/Animations/Oar.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/SpecialLevels/VikingsScripts.h"
#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "tests/Classes/ScriptFixture.h"

using namespace vantorals;
using test::ScriptLevel;

namespace {

// The ship's speed along x in units per second. It is compared exactly against body velocities, so
// it must match the script's value bit for bit.
constexpr float kSail = 1.4925373f;

// The water lies on a floor of its own, right of the ship's way; a ball dropped over it stays in it.
const ScriptLevel kVikings7{
    "VikingsLevel7",
    {{"shipBody", R"(<body name="shipBody" type="kinematic" shapeForm="Box" x="400" y="100" width="120"
                        height="20"/>)"},
     {"amphora1", R"(<body name="amphora1" type="kinematic" shapeForm="Box" x="400" y="300" width="40"
                        height="40"/>)"},
     {"waterDetector", R"(<body name="waterDetector" shapeForm="Box" x="880" y="40" width="100" height="40"
                             isSensor="true"/>)"},
     {"ShipVikings.png", ""},
     {"RiverVikings1.png", ""},
     {"StaticLeftVikings7.png", ""},
     {"StaticRightVikings7.png", ""},
     {"WaveVikings7.png", ""}},
    test::kRestingBall + R"(<body shapeForm="Box" x="880" y="10" width="100" height="20"/>)"};

// Dropped at the water detector's x, from 300 up, onto the floor at y 10. It is appended to
// kVikings7 for the water tests.
const std::string kBallOverWater = R"(<vantoral color="blue" x="880" y="300" width="30" density="1"/>)";

const ScriptLevel kVikings18{
    "VikingsLevel18",
    {{"specialSensorBody", R"(<body name="specialSensorBody" shapeForm="Box" x="480" y="200" width="200"
                                 height="40" isSensor="true"/>)"}},
    test::kRestingBall};

class VikingsScriptsTest : public test::ScriptTest {
protected:
    // Frames the scripts ask for by name are added up front, one distinct frame each. Every
    // Vikings level thus finds its snow, all 21 oar frames and river frames 2 to 9; river frame 1
    // comes from the level's own names.
    void SetUp() override {
        ScriptTest::SetUp();
        addDistinctFrame("Snowflake.png");  // it snows in every Vikings level
        for (int i = 1; i <= 21; ++i) addDistinctFrame("Oar" + std::to_string(i) + ".png");
        for (int i = 2; i <= 9; ++i) addDistinctFrame("RiverVikings" + std::to_string(i) + ".png");
    }

    // Null when the loaded level's script is not a Vikings7.
    Vikings7* vikings7() const { return dynamic_cast<Vikings7*>(level_->specialLevel()); }

    /// The level's children of that class, in drawing order.
    template <class Node>
    std::vector<Node*> childrenOf() const {
        // Only the level's direct children are searched, and a null child array gives an empty
        // list.
        std::vector<Node*> found;
        nimbrel2d::CCArray* children = level_->children();
        for (unsigned i = 0; children && i < children->count(); ++i) {
            if (auto* node = dynamic_cast<Node*>(children->objectAtIndex(i))) found.push_back(node);
        }
        return found;
    }

    std::vector<nimbrel2d::CCSprite*> spritesShowing(const std::string& frameName) const {
        // The frame is looked up once and each sprite is compared to it; a sprite showing any
        // other frame is left out.
        auto* frame = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
        std::vector<nimbrel2d::CCSprite*> sprites;
        for (nimbrel2d::CCSprite* sprite : childrenOf<nimbrel2d::CCSprite>()) {
            if (sprite->isFrameDisplayed(frame)) sprites.push_back(sprite);
        }
        return sprites;
    }

    /// Runs the actions of the nodes (held while the level is off the screen) for the time given.
    static void runActions(const std::vector<nimbrel2d::CCNode*>& nodes, float seconds) {
        auto* actions = nimbrel2d::CCActionManager::sharedManager();
        for (nimbrel2d::CCNode* node : nodes) actions->resumeTarget(node);
        // The manager advances in fixed 1/60 s ticks until the running total reaches the time
        // given, so 2 seconds is about 120 ticks. Float summing can add one more tick.
        for (float t = 0; t < seconds; t += 1.0f / 60) actions->update(1.0f / 60);
    }

    std::vector<nimbrel2d::CCNode*> oarSprites() const {
        std::vector<nimbrel2d::CCNode*> sprites;
        for (Oar* oar : childrenOf<Oar>()) sprites.push_back(oar->sprite());
        return sprites;
    }

    /// Steps until the ship stands still (or gives up).
    void sailToTheEnd(b2Body* ship) {
        // The 1000-frame cap ends the loop if the ship never stops, so a later check fails instead
        // of the test hanging.
        for (int frames = 0; ship->GetLinearVelocity().x != 0 && frames < 1000; ++frames) step(1);
    }

    /// Steps while the ship stands still; the frames it stood.
    int framesResting(b2Body* ship) {
        int frames = 0;
        // The start x is fixed before the first step. The count is the number of steps after which
        // the ship had not yet moved, so a ship that moves on the first step gives 0; 400 is the
        // cap.
        for (const float x = ship->GetPosition().x; frames < 400; ++frames) {
            step(1);
            if (ship->GetPosition().x != x) break;
        }
        return frames;
    }
};

TEST_F(VikingsScriptsTest, Vikings7ShipRestsNinetyFramesAtEachEndWithItsOarsStoppedThenSetsOffMirrored) {
    load(kVikings7);
    ASSERT_TRUE(vikings7());
    b2Body* ship = body("shipBody");
    b2Body* amphora = body("amphora1");
    // Set on the river at (280, 60) points, the amphora 30 above, and gone one step since.
    EXPECT_NEAR(ship->GetPosition().x, 280.0f / 32 - kSail * test::kStepTime, 1e-5);
    EXPECT_EQ(ship->GetPosition().y, 60.0f / 32);
    EXPECT_EQ(amphora->GetPosition(), ship->GetPosition() + b2Vec2(0, 30.0f / 32));
    // Ship and amphora share one velocity and head left first.
    EXPECT_EQ(ship->GetLinearVelocity(), b2Vec2(-kSail, 0));
    EXPECT_EQ(amphora->GetLinearVelocity(), b2Vec2(-kSail, 0));
    const std::vector<Oar*> oars = childrenOf<Oar>();
    ASSERT_EQ(oars.size(), 3u);
    nimbrel2d::CCSprite* shipSprite = spritesShowing("ShipVikings.png").at(0);

    struct End {
        const char* name;
        float edge;  // points
        float sailsOff;
        float oarScaleX;
    };
    // At the left end, 120 points, the ship turns right with the oars mirrored to scaleX -1. At
    // the right end, 380 points, it turns left with scaleX 1. The ends come in this order because
    // the ship starts moving left.
    for (const End& end : {End{"left end", 120, kSail, -1}, End{"right end", 380, -kSail, 1}}) {
        SCOPED_TRACE(end.name);
        sailToTheEnd(ship);
        const float shipX = ship->GetPosition().x * 32;
        // The stop may land up to one step's travel past the edge, that is kSail times the step
        // time, in points.
        EXPECT_NEAR(shipX, end.edge, kSail * test::kStepTime * 32);
        // The ship's sprite follows its body in points, and the amphora is held still while the
        // ship rests.
        EXPECT_EQ(shipSprite->position().x, shipX);
        EXPECT_EQ(amphora->GetLinearVelocity(), b2Vec2_zero);
        for (std::size_t i = 0; i < oars.size(); ++i) {
            // The oars sit 25 points apart centred on the ship and 15 points below it: i = 0, 1, 2
            // gives offsets of -25, 0 and +25.
            EXPECT_EQ(oars[i]->position(), (platform::CGPoint{shipSprite->position().x + (float(i) - 1) * 25,
                                                              shipSprite->position().y - 15}));
        }

        // The stroke under way ends and the oars swing back to rest.
        runActions(oarSprites(), 2);
        for (Oar* oar : oars) {
            // After the two seconds no oar action may still run, and each oar must show Oar1.png.
            EXPECT_EQ(oar->sprite()->numberOfRunningActions(), 0u);
            EXPECT_TRUE(oar->sprite()->isFrameDisplayed(
                nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("Oar1.png")));
        }

        // The rest is counted from here; the oar checks step no physics. It must equal the
        // script's own kRestFrames.
        EXPECT_EQ(framesResting(ship), Vikings7::kRestFrames);
        // After the rest, ship and amphora set off the other way together at full speed, and each
        // oar starts a new stroke.
        EXPECT_EQ(ship->GetLinearVelocity(), b2Vec2(end.sailsOff, 0));
        EXPECT_EQ(amphora->GetLinearVelocity(), b2Vec2(end.sailsOff, 0));
        for (Oar* oar : oars) {
            EXPECT_EQ(oar->scaleX(), end.oarScaleX);
            EXPECT_GT(oar->sprite()->numberOfRunningActions(), 0u);
        }
    }
}

TEST_F(VikingsScriptsTest, Vikings7PostsBallsCantSwimOnceForABallLyingInTheWater) {
    // A copy gets the ball over the water, so kVikings7 stays unchanged for the other tests.
    ScriptLevel level = kVikings7;
    level.otherElements += kBallOverWater;
    load(level);
    // After 10 steps nothing is posted yet. By 210 steps the ball lies in the water, and exactly
    // one post is expected, not one per frame it stays there.
    step(10);
    EXPECT_TRUE(social_.achievements().empty());
    step(200);
    EXPECT_EQ(social_.achievements(), std::vector<std::string>{"Balls can't swim"});
    // The detector still reports the ball touching it, so the single post is not due to the ball
    // having left.
    EXPECT_TRUE(BasicSpecialLevel::checkHitVantoralAndBody(body("waterDetector")));
}

TEST_F(VikingsScriptsTest, Vikings7OnTheTabletKeepsRiverAndWavesWhereItPlacedThemAndTheWavesRollInSteps) {
    test::ScopedIdiom tablet{platform::UserInterfaceIdiom::Pad};
    load(kVikings7);
    // The tablet scale, as in oMacros. The wave travels step pixels per period: 27 × 2.1333 =
    // 57.6, floored to 57. The local name hides the fixture's step() for the rest of this test.
    const float scale = 2.13333333333f, step = 57;  // 27 points scaled, rounded down

    nimbrel2d::CCSprite* river = spritesShowing("RiverVikings1.png").at(0);
    // The river keeps its authored (304.85, 83.275) points, scaled for the tablet.
    EXPECT_NEAR(river->position().x, 304.85f * scale, 1e-3);
    EXPECT_NEAR(river->position().y, 83.275f * scale, 1e-3);

    // The ship and its oars, laid out for the small screen, were scaled together.
    nimbrel2d::CCSprite* ship = spritesShowing("ShipVikings.png").at(0);
    // Ship and oars are checked against each other after scaling: oar 0 sits 25 scaled points left
    // of the ship, and oar 2 sits 15 scaled points below it.
    EXPECT_NEAR(ship->position().x, 280 * scale, 1e-3);
    const std::vector<Oar*> oars = childrenOf<Oar>();
    EXPECT_NEAR(oars[0]->position().x, ship->position().x - 25 * scale, 1e-3);
    EXPECT_NEAR(oars[2]->position().y, ship->position().y - 15 * scale, 1e-3);

    std::vector<nimbrel2d::CCSprite*> waves = spritesShowing("WaveVikings7.png");
    ASSERT_EQ(waves.size(), 3u);
    nimbrel2d::CCSprite* firstWave = nullptr;
    for (nimbrel2d::CCSprite* wave : waves) {
        // The three waves share a frame, and the one drawn at z order 115 is the one tested.
        if (wave->zOrder() == 115) firstWave = wave;
    }
    ASSERT_TRUE(firstWave);
    // The first wave's raised x, 239.375 points scaled.
    const float raised = 239.375f * scale;
    EXPECT_NEAR(firstWave->position().x, raised, 1e-3);
    EXPECT_NEAR(firstWave->position().y, 23.7f * scale, 1e-3);

    // Its period is a second: halfway back after half of it, raised again after all of it.
    runActions({firstWave}, 0.5f);
    // At half the period the wave is half of step back, 28.5 pixels. The 1.5-pixel tolerance
    // covers the tick rounding in runActions.
    EXPECT_NEAR(firstWave->position().x, raised - step / 2, 1.5f);
    // Another 0.55 s brings the total past one full period, so the wave is raised again.
    runActions({firstWave}, 0.55f);
    EXPECT_NEAR(firstWave->position().x, raised, 1.5f);
}

TEST_F(VikingsScriptsTest, Vikings7UnloadsTheOarAndRiverSheetsWhenTheLevelsGraphicsGo) {
    // Leaving with graphicsMustBeRemoved set must remove the oar and river sheets once each;
    // restarting with it clear must keep them. Each pass also checks that the sheets were loaded
    // once, and it clears the host's call log so counts do not carry over.
    for (bool graphicsGo : {true, false}) {
        SCOPED_TRACE(graphicsGo ? "leaving" : "restarting");
        load(kVikings7);
        EXPECT_EQ(host_.count("load Oar"), 1);
        EXPECT_EQ(host_.count("load RiverVikings"), 1);
        host_.graphicsMustBeRemoved = graphicsGo;
        leave();
        EXPECT_EQ(host_.count("remove Oar"), graphicsGo ? 1 : 0);
        EXPECT_EQ(host_.count("remove RiverVikings"), graphicsGo ? 1 : 0);
        // In neither case is a sheet named just River removed.
        EXPECT_EQ(host_.count("remove River"), 0);
        host_.calls.clear();
    }
}

TEST_F(VikingsScriptsTest, Vikings18SetsBallsComingDownOverItsSensorStraightAboveItsMiddle) {
    struct Case {
        const char* name;
        const char* kind;
        float height;     // level units; the sensor spans 180 to 220
        b2Vec2 velocity;  // given after loading
        bool centred;
    };
    const Case cases[] = {
        {"ball falling off the middle", "vantoral", 260, b2Vec2_zero, true},
        {"ball rising through the sensor", "vantoral", 200, {0, 6}, false},
        {"box falling", "box", 260, b2Vec2_zero, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mover is a dynamic circle at x 540, inside the sensor's span of 380 to 580, with the
        // case's kind as its bodyType.
        load({"VikingsLevel18", kVikings18.names,
              test::kRestingBall + "<body name=\"mover\" type=\"dynamic\" bodyType=\"" + c.kind +
                  "\" shapeForm=\"Circle\" x=\"540\" y=\"" + std::to_string(c.height) +
                  "\" width=\"30\" density=\"1\"/>"});
        b2Body* mover = body("mover");
        mover->SetLinearVelocity(c.velocity);
        const float middle = body("specialSensorBody")->GetPosition().x;
        const float startX = mover->GetPosition().x;
        // Steps until the mover reaches the sensor's middle x, for at most 20 frames.
        for (int frames = 0; mover->GetPosition().x != middle && frames < 20; ++frames) step(1);
        if (c.centred) {
            // A ball falling into the sensor is put exactly on the middle and stopped, both linear
            // and angular.
            EXPECT_EQ(mover->GetPosition().x, middle);
            EXPECT_EQ(mover->GetLinearVelocity(), b2Vec2_zero);
            EXPECT_EQ(mover->GetAngularVelocity(), 0);
        } else {
            // Cases the script leaves alone fall or rise straight and keep their starting x.
            EXPECT_EQ(mover->GetPosition().x, startX);
        }
    }
}

TEST_F(VikingsScriptsTest, EachVikingsScriptPlaysOnWithAnyOfItsNamesMissing) {
    ScriptLevel vikings7 = kVikings7;
    vikings7.otherElements += kBallOverWater;
    // Vikings7 runs with the ball over the water, so the detector's path is part of each
    // missing-name run. The 240 is passed to the fixture's helper as given.
    for (const ScriptLevel& level : {vikings7, kVikings18}) expectEachNameMissingIsReported(level, 240);
}

}  // namespace
