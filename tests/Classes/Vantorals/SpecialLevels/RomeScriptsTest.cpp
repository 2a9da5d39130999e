/*
 * Checks the Rome special-level scripts: shuttling kinematic platforms, a statue achievement,
 * tutorial hints that fade, a fountain that lifts free balls, and a script that keeps working
 * after the shared level pointer is released. Levels are ScriptLevel constants built from XML
 * fragments and loaded through the ScriptTest fixture. Each test steps the world and inspects
 * bodies, sprite opacities, achievements and particle nodes. Two helpers count frames: stepUntil
 * waits for a platform's x velocity to meet a test, and framesResting measures how long it then
 * stays still. Distances convert to metres at 0.5/32, the same 64 units per metre.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/SpecialLevels/RomeScripts.h"
#include "libs/nimbrel2d/CCParticleSystemQuad.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "tests/Classes/ScriptFixture.h"

using namespace vantorals;
using test::ScriptLevel;
using test::ScriptName;

namespace {

// One kinematic platform, which the script sets moving at once.
const ScriptLevel kRome8{"RomeLevel8",
                         {{"movingPlatform1", R"(<body name="movingPlatform1" type="kinematic" shapeForm="Box"
                              x="400" y="300" width="100" height="20"/>)"}},
                         test::kRestingBall};

// Two narrow platforms 300 units apart, each given its own turning edges by the script.
const ScriptLevel kRome15{
    "RomeLevel15",
    {{"movingPlatform1",
      R"(<body name="movingPlatform1" type="kinematic" shapeForm="Box" x="300" y="300" width="60" height="20"/>)"},
     {"movingPlatform2",
      R"(<body name="movingPlatform2" type="kinematic" shapeForm="Box" x="600" y="300" width="60" height="20"/>)"}},
    test::kRestingBall};

// The statue is dynamic and falls onto the detector, which is a solid body and not a sensor, so it
// comes to rest touching it.
const ScriptLevel kRome17{
    "RomeLevel17",
    {{"venusBody",
      R"(<body name="venusBody" type="dynamic" shapeForm="Box" x="600" y="200" width="40" height="40" density="1"/>)"},
     {"venusDetector",
      R"(<body name="venusDetector" shapeForm="Box" x="600" y="40" width="200" height="20"/>)"}},
    test::kRestingBall};

// A green ball hangs by a chain from (500, 600). Cutting that chain is what fades the four hint
// images.
const ScriptLevel kRome1{
    "RomeLevel1",
    {{"TutorialHand.png", ""}, {"TutorialText1.png", ""}, {"TutorialText2.png", ""}, {"DottedLine.png", ""}},
    test::kRestingBall + R"(<vantoral color="green" x="500" y="400" width="30" density="1"/>
                             <distanceJoint type="chain" x1="500" y1="600" x2="500" y2="400"/>)"};

// Three sensor detectors side by side, each with its ball somewhere above it (see ballOver).
const std::vector<ScriptName> kRome2Names = {
    {"greenBallDetector",
     R"(<body name="greenBallDetector" shapeForm="Box" x="200" y="60" width="80" height="20" isSensor="true"/>)"},
    {"smallGreyBallDetector",
     R"(<body name="smallGreyBallDetector" shapeForm="Box" x="500" y="60" width="80" height="20" isSensor="true"/>)"},
    {"bigGreyBallDetector",
     R"(<body name="bigGreyBallDetector" shapeForm="Box" x="800" y="60" width="80" height="20" isSensor="true"/>)"},
    {"TutorialCut1.png", ""},
    {"TutorialCut2.png", ""},
    {"ArrowCut.png", ""},
};

/// A ball over a detector's x, starting at the height (level units) so it reaches the detector
/// after a time that grows with the height.
std::string ballOver(int x, int height) {
    // The height becomes the y attribute, so ballOver(500, 100) starts 100 units up, just 25 above
    // a detector whose top is at 70.
    return "<vantoral color=\"grey\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(height) +
           "\" width=\"30\" density=\"1\"/>\n";
}

// The fountain sensor covers x 180..780 and y 50..350, so a ball at (480, 200) starts inside it.
const ScriptLevel kRome11{
    "RomeLevel11",
    {{"fountainBody",
      R"(<body name="fountainBody" shapeForm="Box" x="480" y="200" width="600" height="300" isSensor="true"/>)"},
     {"Fountain.plist", ""}},
    test::kRestingBall};

class RomeScriptsTest : public test::ScriptTest {
protected:
    template <class Script>
    Script* script() const {
        // Null when the loaded level runs a different script, which lets tests assert the script
        // type.
        return dynamic_cast<Script*>(level_->specialLevel());
    }

    /// Steps until the body's x velocity has the sign asked (or gives up); the frames taken.
    int stepUntil(b2Body* platform, bool (*done)(float velocity), int most = 400) {
        int frames = 0;
        // Checks before stepping and stops once `most` frames have passed, even if the test never
        // held.
        while (!done(platform->GetLinearVelocity().x) && frames < most) {
            step(1);
            ++frames;
        }
        return frames;
    }

    /// Steps while the body stands still; the frames it stood.
    int framesResting(b2Body* platform) {
        int frames = 0;
        // Records x once, then counts the frames before the first one in which x differs. The
        // frame that moves is not counted, and the count is capped at 400.
        for (float x = platform->GetPosition().x; frames < 400; ++frames) {
            step(1);
            if (platform->GetPosition().x != x) break;
        }
        return frames;
    }
};

TEST_F(RomeScriptsTest, Rome8PlatformShuttlesAtTwoMetresASecondRestingSeventyOneFramesAtEachEdge) {
    load(kRome8);
    ASSERT_TRUE(script<Rome8>());
    b2Body* platform = body("movingPlatform1");
    // Turning points in metres: 289.6 × 0.5 / 32 = 4.525 and 561.65 × 0.5 / 32 ≈ 8.777.
    const float left = 289.6f * 0.5f / 32, right = 561.65f * 0.5f / 32;
    EXPECT_EQ(platform->GetLinearVelocity(), b2Vec2(-2, 0));

    stepUntil(platform, [](float v) { return v == 0; });
    EXPECT_LT(platform->GetPosition().x, left);
    // 2 × kStepTime is one frame's travel at 2 m/s, so the platform may overrun its edge by at
    // most one frame.
    EXPECT_GT(platform->GetPosition().x, left - 2 * test::kStepTime - 1e-4f);
    // The rest lasts exactly 71 frames at each edge, after which the velocity flips.
    EXPECT_EQ(framesResting(platform), 71);
    EXPECT_EQ(platform->GetLinearVelocity(), b2Vec2(2, 0));

    stepUntil(platform, [](float v) { return v == 0; });
    EXPECT_GT(platform->GetPosition().x, right);
    EXPECT_LT(platform->GetPosition().x, right + 2 * test::kStepTime + 1e-4f);
    EXPECT_EQ(framesResting(platform), 71);
    EXPECT_EQ(platform->GetLinearVelocity(), b2Vec2(-2, 0));
}

TEST_F(RomeScriptsTest, Rome15PlatformsStartApartAndEachTurnsAtItsOwnEdges) {
    load(kRome15);
    b2Body* first = body("movingPlatform1");
    b2Body* second = body("movingPlatform2");
    EXPECT_EQ(first->GetLinearVelocity(), b2Vec2(2, 0));
    EXPECT_EQ(second->GetLinearVelocity(), b2Vec2(-2, 0));
    // Seeds well outside the platforms' ranges so the first step sets both extremes.
    float firstMost = 0, secondLeast = 100;
    for (int frame = 0; frame < 600; ++frame) {
        step(1);
        firstMost = std::max(firstMost, first->GetPosition().x);
        secondLeast = std::min(secondLeast, second->GetPosition().x);
    }
    // 398.2 units is about 6.222 m for the first platform's right edge, and 555.7 units about
    // 8.683 m for the second's left edge, each within one frame's travel.
    EXPECT_NEAR(firstMost, 398.2f * 0.5f / 32, 2 * test::kStepTime);
    EXPECT_NEAR(secondLeast, 555.7f * 0.5f / 32, 2 * test::kStepTime);
}

TEST_F(RomeScriptsTest, Rome17PostsBarbarianOnceWhileTheStatueLiesOnItsDetector) {
    load(kRome17);
    // After one frame the statue is still falling, so nothing is posted yet.
    step(1);
    EXPECT_TRUE(social_.achievements().empty());
    step(240);
    // Exactly one entry, so the script must not post again while the statue lies on the detector
    // for the remaining frames.
    EXPECT_EQ(social_.achievements(), std::vector<std::string>{"Barbarian"});
    // The statue came to rest on the detector and lies there still.
    EXPECT_TRUE(BasicSpecialLevel::areTouching(body("venusBody"), body("venusDetector")));
}

TEST_F(RomeScriptsTest, Rome1HintsFadeOnlyOnceTheLastChainIsCut) {
    load(kRome1);
    std::vector<nimbrel2d::CCSprite*> hints;
    for (const char* frame :
         {"TutorialHand.png", "TutorialText1.png", "TutorialText2.png", "DottedLine.png"}) {
        ASSERT_EQ(spritesShowing(frame).size(), 1u) << frame;
        hints.push_back(spritesShowing(frame)[0]);
    }
    // Index 0 is the hand and index 3 the dotted line, following the loop's order.
    EXPECT_EQ(hints[0]->position(), (platform::CGPoint{323, 218}));
    EXPECT_EQ(hints[3]->zOrder(), 1);
    // Stepping and finishing actions before the cut must not start any fade.
    step(5);
    finishActions();
    for (nimbrel2d::CCSprite* hint : hints) EXPECT_EQ(hint->opacity(), 255);

    // The green ball's chain from kRome1 is cut, releasing it.
    level_->cutTheChainByJoint(level_->world()->GetJointList());
    step(1);
    finishActions();
    for (nimbrel2d::CCSprite* hint : hints) EXPECT_EQ(hint->opacity(), 0);
}

TEST_F(RomeScriptsTest, Rome2ShowsTheSecondHintOnlyWhenTheSmallGreyBallMovesBeforeTheBigOneDrops) {
    struct Case {
        const char* name;
        // Heights in level units; the lower ball lands first.
        int smallHeight, bigHeight;  // the earlier ball reaches its detector first
        bool secondHintShownBetween;
    };
    for (const Case& c :
         {Case{"small grey first", 100, 600, true}, Case{"big grey first", 600, 100, false}}) {
        SCOPED_TRACE(c.name);
        load({"RomeLevel2", kRome2Names,
              test::kRestingBall + ballOver(200, 90) + ballOver(500, c.smallHeight) +
                  ballOver(800, c.bigHeight)});
        // Two arrows share one frame name, and tests tell them apart by order and flip.
        std::vector<nimbrel2d::CCSprite*> arrows = spritesShowing("ArrowCut.png");
        ASSERT_EQ(arrows.size(), 2u);
        nimbrel2d::CCSprite* firstHint = spritesShowing("TutorialCut1.png").at(0);
        nimbrel2d::CCSprite* secondHint = spritesShowing("TutorialCut2.png").at(0);
        // The first arrow points left, to the green ball's chain; the second right, to the grey one's.
        EXPECT_TRUE(arrows[0]->flipX());
        EXPECT_FALSE(arrows[1]->flipX());
        EXPECT_EQ(secondHint->opacity(), 0);
        EXPECT_EQ(arrows[1]->opacity(), 0);

        // The green ball lands at once: the first hint goes.
        step(10);
        finishActions();
        EXPECT_EQ(firstHint->opacity(), 0);
        EXPECT_EQ(arrows[0]->opacity(), 0);

        // The earlier grey ball lands.
        step(20);
        finishActions();
        EXPECT_EQ(secondHint->opacity(), c.secondHintShownBetween ? 255 : 0);
        EXPECT_EQ(arrows[1]->opacity(), c.secondHintShownBetween ? 255 : 0);

        // Both have landed: the second hint is gone in either order.
        step(60);
        finishActions();
        EXPECT_EQ(secondHint->opacity(), 0);
    }
}

TEST_F(RomeScriptsTest, Rome11LiftsFreeBallsOverTheFountainAndLeavesHangingOnesAlone) {
    struct Case {
        const char* name;
        std::string ball;
        bool lifted;
    };
    const Case cases[] = {
        {"small free ball", R"(<vantoral color="green" x="480" y="200" width="30" density="1"/>)", true},
        {"big free ball", R"(<vantoral color="green" x="480" y="200" width="60" density="1"/>)", true},
        // Hung from a chain off to the side, it swings down unless something lifts it.
        {"hanging small ball",
         R"(<vantoral color="green" x="480" y="200" width="30" density="1"/>
            <distanceJoint type="chain" x1="380" y1="300" x2="480" y2="200"/>)",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptLevel level = kRome11;
        level.otherElements += c.ball;
        load(level);
        b2Body* ball = nullptr;
        for (b2Body* b = level_->world()->GetBodyList(); b; b = b->GetNext()) {
            // x > 5 m (320 units) skips vantorals left of that line. The last match is kept, which
            // here is the case's ball at 7.5 m.
            if (BodyInfo::of(b)->bodyType == "vantoral" && b->GetPosition().x > 5) ball = b;
        }
        ASSERT_TRUE(ball);
        const float startY = ball->GetPosition().y;
        step(10);
        // The streamed values are printed only on failure.
        EXPECT_EQ(ball->GetPosition().y > startY, c.lifted) << ball->GetPosition().y << " from " << startY;
    }
}

TEST_F(RomeScriptsTest, Rome11ShowsItsFountainAboveTheBody) {
    load(kRome11);
    nimbrel2d::CCParticleSystemQuad* fountain = nullptr;
    nimbrel2d::CCArray* children = level_->children();
    // Keeps the last particle system child, not the first as childOfKind does elsewhere.
    for (unsigned i = 0; i < children->count(); ++i) {
        if (auto* found = dynamic_cast<nimbrel2d::CCParticleSystemQuad*>(children->objectAtIndex(i)))
            fountain = found;
    }
    ASSERT_TRUE(fountain);
    EXPECT_EQ(fountain->position(), (platform::CGPoint{240, 120}));
    EXPECT_FLOAT_EQ(fountain->scale(), 0.3f);
    EXPECT_EQ(fountain->zOrder(), 150);
}

TEST_F(RomeScriptsTest, EachRomeScriptPlaysOnWithAnyOfItsNamesMissing) {
    for (const ScriptLevel& level :
         {kRome1, ScriptLevel{"RomeLevel2", kRome2Names, test::kRestingBall + ballOver(200, 90)}, kRome8,
          kRome11, kRome15, kRome17}) {
        expectEachNameMissingIsReported(level);
    }
}

}  // namespace

namespace {

TEST_F(RomeScriptsTest, AScriptKeepsItsOwnLevelWhileALevelBeingLeftStillSteps) {
    load(kRome1);
    // Clears the global level pointer before stepping, so the script must reach its level through
    // its own reference.
    GameLevel::releaseSharedLevelPointer();
    ASSERT_EQ(GameLevel::sharedLevel(), nullptr);
    level_->cutTheChainByJoint(level_->world()->GetJointList());
    step(1);
    finishActions();
    // The hand fading shows the script still acted on level_ after the global pointer was gone.
    EXPECT_EQ(spritesShowing("TutorialHand.png").at(0)->opacity(), 0);
}

}  // namespace
