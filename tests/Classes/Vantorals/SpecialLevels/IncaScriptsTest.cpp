/*
 * Checks the Inca special-level scripts by building small levels from XML fragments, loading each
 * into the ScriptTest fixture, stepping the Box2D world frame by frame and reading back bodies,
 * sounds and achievements. Each ScriptLevel pairs a level name with the named elements its script
 * looks up and with free-form otherElements. Tests copy a constant level, append balls or chains
 * with ball() and chain(), and call load() before any step, body() or level_ access. Sounds and
 * loads are counted through host_, achievements come from social_, and sprites are read with
 * spritesShowing after finishActions. Looping tests reload the level for each case, so one case's
 * state never carries into the next.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "Classes/Vantorals/Animations/Raindrop.h"
#include "Classes/Vantorals/Animations/Raining.h"
#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/SpecialLevels/IncaScripts.h"
#include "libs/nimbrel2d/CCParticleSystemQuad.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "tests/Classes/ScriptFixture.h"

using namespace vantorals;
using test::ScriptLevel;

namespace {

// Level files place things in these units and Box2D works in metres, so x="480" becomes 7.5 m;
// every expected position below divides by this.
constexpr float kUnitsPerMetre = 64;  // level-file units

// Builds one ball element for appending to otherElements. The trailing newline lets several calls
// be concatenated. %g keeps whole numbers bare, so 420 prints as "420" and 72.5 as "72.5".
std::string ball(const char* color, float x, float y, int width) {
    char xml[160];
    std::snprintf(xml, sizeof xml, R"(<vantoral color="%s" x="%g" y="%g" width="%d" density="1"/>)", color, x,
                  y, width);
    return std::string(xml) + "\n";
}

// A chain-type distance joint from (x1,y1) to (x2,y2), used to hang a body. Tests later cut
// whichever joint heads the world's joint list.
std::string chain(float x1, float y1, float x2, float y2) {
    char xml[160];
    std::snprintf(xml, sizeof xml, R"(<distanceJoint type="chain" x1="%g" y1="%g" x2="%g" y2="%g"/>)", x1, y1,
                  x2, y2);
    return std::string(xml) + "\n";
}

// Converts level units to metres, e.g. (420, 300) gives (6.5625, 4.6875).
b2Vec2 metres(float x, float y) { return {x / kUnitsPerMetre, y / kUnitsPerMetre}; }

// The two tubes' mouths, far apart.
const b2Vec2 kTube1{100, 490}, kTube2{856, 274};
// The two 80x80 sensors sit exactly on kTube1 and kTube2, so a ball placed at a mouth starts
// inside its sensor. The two image names carry no XML, but the missing-name test at the end still
// drops each in turn.
const ScriptLevel kInca15{
    "IncaLevel15",
    {{"detectTube1",
      R"(<body name="detectTube1" shapeForm="Box" x="100" y="490" width="80" height="80" isSensor="true"/>)"},
     {"detectTube2",
      R"(<body name="detectTube2" shapeForm="Box" x="856" y="274" width="80" height="80" isSensor="true"/>)"},
     {"Tube1_Inca15.png", ""},
     {"Tube2_Inca15.png", ""}},
    test::kRestingBall};

// The detector spans x 380..580 and y 270..330, so a ball at (520, 300) starts inside it, and
// centring moves it to x 480.
const ScriptLevel kInca14{
    "IncaLevel14",
    {{"ballDetector",
      R"(<body name="ballDetector" shapeForm="Box" x="480" y="300" width="200" height="60" isSensor="true"/>)"}},
    test::kRestingBall};

// A body held up by two chains, nothing under it.
const ScriptLevel kInca19{
    "IncaLevel19",
    {{"rotatingBody1",
      R"(<body name="rotatingBody1" type="dynamic" shapeForm="Box" x="480" y="400" width="100"
                            height="20" density="1"/>)"}},
    test::kRestingBall + chain(400, 560, 440, 400) + chain(560, 560, 520, 400)};

// The volcano's column on the left; the detector on a floor on the right.
const ScriptLevel kInca23{
    "IncaLevel23",
    {{"volcanoBody",
      R"(<body name="volcanoBody" shapeForm="Box" x="420" y="300" width="200" height="400" isSensor="true"/>)"},
     {"bigBallDetector",
      R"(<body name="bigBallDetector" shapeForm="Box" x="800" y="100" width="300" height="60" isSensor="true"/>)"},
     {"VolcanoIncaLevel23.png", ""},
     {"VolcanoSmoke2.plist", ""}},
    test::kRestingBall + R"(<body shapeForm="Box" x="800" y="60" width="300" height="20"/>)" +
        ball("grey", 420, 300, 30)};

// Two kinematic branches; a red ball hangs over a red amphora on a floor, another rests far off.
const ScriptLevel kInca17{
    "IncaLevel17",
    {{"rotatingBody1",
      R"(<body name="rotatingBody1" type="kinematic" shapeForm="Box" x="300" y="400" width="200" height="20"/>)"},
     {"rotatingBody2",
      R"(<body name="rotatingBody2" type="kinematic" shapeForm="Box" x="660" y="400" width="200" height="20"/>)"},
     {"BranchesInca17.png", ""}},
    test::kRestingBall + R"(<body shapeForm="Box" x="480" y="100" width="100" height="20"/>
        <amphora x="480" y="125" color="red"/>)" +
        ball("red", 480, 300, 30) + chain(480, 500, 480, 300)};
// Appended to kInca17, this gives three coloured balls instead of two. The floor's top is at y 30,
// so the ball (radius 15, centre 60) drops 15 units onto it.
const std::string kThirdRedBall =
    R"(<body shapeForm="Box" x="200" y="20" width="100" height="20"/>)" + ball("red", 200, 60, 30);

/// A bow's level: its arrow hanging by a rope, its detector in the arrow's way.
struct BowCase {
    // Shown by SCOPED_TRACE so a failure names the bow.
    const char* name;
    // Built with bowLevel.
    ScriptLevel level;
    // The impulse the script must give the arrow on release, checked as velocity times mass. The
    // arrow weighs 5 kg (0.25 m square at density 80), so Inca3's (-50, 23.5) gives (-10, 4.7)
    // m/s.
    b2Vec2 impulse;
    /// Just clear of the detector: the two boxes overlap, the shapes do not touch.
    b2Vec2 besideDetector;
    // Whether this bow's script counts mere box overlap as a hit (true) or waits for real contact
    // (false).
    bool sticksBesideDetector;
};

// arrowAt and detector are raw attribute strings spliced into the tags, so each case gives a
// position, or a position plus size. The arrow is 16 units square (0.125 m half-width) and a
// bullet, and the rope is appended after the resting ball.
ScriptLevel bowLevel(const char* stem, const char* target, const std::string& arrowAt,
                     const std::string& rope, const std::string& detector) {
    return {stem,
            {{"arrowBody", R"(<body name="arrowBody" type="dynamic" shapeForm="Box" )" + arrowAt +
                               R"( width="16" height="16" density="80" isBullet="true"/>)"},
             {"arrowDetector",
              R"(<body name="arrowDetector" shapeForm="Box" )" + detector + R"( isSensor="true"/>)"},
             {"BowInca3.png", ""},
             {"BowString1.png", ""},
             {target, ""}},
            test::kRestingBall + rope};
}

// For Inca3 the detector's right edge is at 210 units, so besideDetector puts the arrow's centre
// 0.125 m (half its width) plus a 0.05 m gap to the right. Inca16 mirrors this below the ceiling's
// bottom edge at 490 units.
const BowCase kBows[] = {
    // Shoots left and up at a wall: the arrow sticks as soon as its box reaches the wall's.
    {"Inca3",
     bowLevel("IncaLevel3", "AimInca3.png", R"(x="700" y="300")", chain(700, 500, 700, 300),
              R"(x="200" y="300" width="20" height="400")"),
     {-50, 23.5f},
     {210 / kUnitsPerMetre + 0.05f + 0.125f, 300 / kUnitsPerMetre},
     true},
    // Shoots straight up at a ceiling: the arrow sticks only once it touches it.
    {"Inca16",
     bowLevel("IncaLevel16", "AimInca16.png", R"(x="480" y="300")", chain(480, 500, 480, 300),
              R"(x="480" y="500" width="400" height="20")"),
     {0, 80},
     {480 / kUnitsPerMetre, 490 / kUnitsPerMetre - 0.05f - 0.125f},
     false},
};

// Fixture that adds ball lookup, rain inspection and bounded stepping to ScriptTest.
class IncaScriptsTest : public test::ScriptTest {
protected:
    // The base SetUp must run first so the frame registry exists before frames are added to it.
    void SetUp() override {
        ScriptTest::SetUp();
        // Frames the levels use besides the scripts' named ones: rain drops and the bow string's
        // drawing back.
        addDistinctFrame("Raindrop2.png");
        // Frames 2..23, which together with BowString1.png from the level's names make the
        // 23-frame string animation the bow test waits out.
        for (int frame = 2; frame <= 23; ++frame)
            addDistinctFrame("BowString" + std::to_string(frame) + ".png");
    }

    /// The ball that lies nearest to the point (level units).
    b2Body* ballNearest(b2Vec2 at) const {
        // Stays null if the world holds no vantoral, so callers dereferencing the result rely on
        // the level having a ball.
        b2Body* nearest = nullptr;
        // Starts at the float maximum so the first ball always wins. Later ties keep the earlier
        // body because the comparison is strict.
        float best = std::numeric_limits<float>::max();
        for (b2Body* b = level_->world()->GetBodyList(); b; b = b->GetNext()) {
            // Distances are measured in metres, after converting the level-unit point, for every
            // body; only vantorals may become the result.
            const float distance = (b->GetPosition() - metres(at.x, at.y)).Length();
            if (BodyInfo::of(b)->bodyType == "vantoral" && distance < best) {
                nearest = b;
                best = distance;
            }
        }
        return nearest;
    }

    // Returns the first direct child of the level's layer whose dynamic type is Child, or null
    // when the layer has no children array or none match.
    template <class Child>
    Child* childOfKind() const {
        nimbrel2d::CCArray* children = level_->children();
        for (unsigned i = 0; children && i < children->count(); ++i) {
            if (auto* found = dynamic_cast<Child*>(children->objectAtIndex(i))) return found;
        }
        return nullptr;
    }

    /// The direction every drop of the rain falls in, or "mixed".
    std::string rainDir() const {
        // With no Raining child, or one with zero parts, the loop never runs and the result is the
        // empty string.
        Raining* rain = childOfKind<Raining>();
        std::string dir;
        for (int i = 0; rain && i < rain->partsQuantity(); ++i) {
            // Assumes the child tagged i is a Raindrop, for each tag from 0 to partsQuantity - 1.
            const std::string& drop = static_cast<Raindrop*>(rain->getChildByTag(i))->dir();
            // Stops at the first drop that differs from the one before it.
            if (!dir.empty() && drop != dir) return "mixed";
            dir = drop;
        }
        return dir;
    }

    /// How far apart the two bodies' first fixtures' boxes lie (0 when they overlap).
    static float gapBetween(const b2Body* a, const b2Body* b) {
        // Uses child 0 of each body's first fixture only. Box2D fixture boxes are enlarged beyond
        // the shape, so boxes can overlap while shapes are apart.
        const b2AABB boxA = a->GetFixtureList()->GetAABB(0), boxB = b->GetFixtureList()->GetAABB(0);
        // Per axis, the larger of the two one-sided separations, clamped at zero. For A on x 0..1
        // and B on x 1.5..2 with y overlapping, x gives max(-2, 0.5) = 0.5, y gives 0, and the
        // length is 0.5.
        const b2Vec2 gap =
            b2Max(b2Max(boxA.lowerBound - boxB.upperBound, boxB.lowerBound - boxA.upperBound), b2Vec2_zero);
        return gap.Length();
    }

    /// Steps until the condition holds, at most `most` frames; whether it came to hold.
    template <class Condition>
    bool stepUntil(Condition done, int most = 300) {
        // The condition is tested before every step, so nothing is stepped if it already holds.
        for (int frame = 0; frame < most && !done(); ++frame) step(1);
        // Re-evaluated after the loop so a condition first met on the last allowed frame still
        // counts.
        return done();
    }
};

// The expected cases show the tubes are one-way: entering tube 1 moving left exits at tube 2,
// entering tube 2 moving right exits at tube 1, and entering either the other way leaves the ball
// at its mouth.
TEST_F(IncaScriptsTest, Inca15TubesCarryABallOnlyTheWayEachLeads) {
    struct Case {
        const char* name;
        b2Vec2 enters;
        float xVelocity;
        b2Vec2 leaves;
    };
    const Case cases[] = {
        {"left into the first tube", kTube1, -3, kTube2},
        {"right into the first tube", kTube1, 3, kTube1},
        {"right into the second tube", kTube2, 3, kTube1},
        {"left into the second tube", kTube2, -3, kTube2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies the constant so each case appends only its own ball.
        ScriptLevel level = kInca15;
        level.otherElements += ball("grey", c.enters.x, c.enters.y, 30);
        load(level);
        // Picks the added ball rather than the level's resting ball, because it lies on the entry
        // point.
        b2Body* moving = ballNearest(c.enters);
        moving->SetLinearVelocity({c.xVelocity, 0});
        step(4);
        // Carried once at most: no ball comes straight back through the other tube.
        EXPECT_NEAR(moving->GetPosition().x, c.leaves.x / kUnitsPerMetre, 0.5f);
        EXPECT_NEAR(moving->GetPosition().y, c.leaves.y / kUnitsPerMetre, 0.5f);
        // The horizontal speed must come through unchanged, and no damping or collision may alter
        // it in four frames.
        EXPECT_FLOAT_EQ(moving->GetLinearVelocity().x, c.xVelocity);
    }
}

TEST_F(IncaScriptsTest, Inca14SlowsAndCentresOnlyBigBallsFallingFastOntoItsDetector) {
    struct Case {
        const char* name;
        int width;
        float yVelocity;
        bool slowed;
    };
    const Case cases[] = {
        {"big ball falling fast", 60, -8, true},
        {"big ball falling slowly", 60, -0.5f, false},
        {"small ball falling fast", 30, -8, false},
    };
    // One frame lasts 1/55 s, and under 10 m/s² of gravity a body gains 10/55 m/s downward per
    // frame. For the fast case that makes -8 - 0.1818 = -8.1818 m/s, halved to -4.0909 when
    // slowed.
    const float frame = 1.0f / 55, fallInAFrame = 10 * frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptLevel level = kInca14;
        level.otherElements += ball("grey", 520, 300, c.width);
        load(level);
        b2Body* falling = ballNearest({520, 300});
        const b2Vec2 start = falling->GetPosition();
        // The 1 m/s sideways speed shows whether the script moved the ball: an untouched ball
        // drifts 1/55 m, a centred one sits exactly on the detector's x.
        falling->SetLinearVelocity({1, c.yVelocity});
        step(1);
        const float fallen = c.yVelocity - fallInAFrame;
        EXPECT_FLOAT_EQ(falling->GetLinearVelocity().x, 1);
        if (c.slowed) {
            EXPECT_NEAR(falling->GetLinearVelocity().y, fallen / 2, 1e-4f);
            // Exact equality: centring must set x to 480 / 64 = 7.5 m, with no drift added that
            // frame.
            EXPECT_EQ(falling->GetPosition().x, 480 / kUnitsPerMetre);
        } else {
            EXPECT_NEAR(falling->GetLinearVelocity().y, fallen, 1e-4f);
            EXPECT_NEAR(falling->GetPosition().x, start.x + frame, 1e-4f);
        }
    }
}

TEST_F(IncaScriptsTest, Inca19TurnsItsBodyUntilTheLastChainIsCutThenLetsItGo) {
    load(kInca19);
    b2Body* turning = body("rotatingBody1");
    // One step lets the script run and set the spin.
    step(1);
    EXPECT_FLOAT_EQ(turning->GetAngularVelocity(), 1.2f);

    for (int chainsLeft = 1; chainsLeft >= 0; --chainsLeft) {
        SCOPED_TRACE(std::to_string(chainsLeft) + " chains left");
        // Each pass cuts the joint currently heading the list. kInca19 has two chains, so the
        // second pass removes the last one.
        level_->cutTheChainByJoint(level_->world()->GetJointList());
        step(1);
        // Zeroing the spin and stepping again shows whether the script reapplies 1.2 every frame
        // or stopped after the cut.
        turning->SetAngularVelocity(0);
        step(5);
        if (chainsLeft > 0) {
            EXPECT_FLOAT_EQ(turning->GetAngularVelocity(), 1.2f);
        } else {
            // Falling freely, nothing turns it any more.
            EXPECT_NEAR(turning->GetAngularVelocity(), 0, 1e-6f);
            // A negative y velocity shows the body fell once nothing held it.
            EXPECT_LT(turning->GetLinearVelocity().y, 0);
        }
    }
}

TEST_F(IncaScriptsTest, Inca23VolcanoStopsOnceForBigBallsOnItsDetectorAndNotForSmallOnes) {
    struct Case {
        const char* name;
        int width;
        bool stops;
    };
    // Two small balls must leave the volcano running; two big ones together must stop it and post
    // the achievement once.
    for (const Case& c : {Case{"two small balls", 30, false}, Case{"two big balls at once", 60, true}}) {
        SCOPED_TRACE(c.name);
        ScriptLevel level = kInca23;
        // Both on the detector from the start, so they reach it in the same frame.
        level.otherElements +=
            ball("grey", 720, 70 + c.width / 2.0f, c.width) + ball("grey", 880, 70 + c.width / 2.0f, c.width);
        // The floor's top is at y 70, so each ball's centre is placed one radius above it, inside
        // the detector's band of y 70..130.
        load(level);
        step(30);
        // The volcano smoke is the first particle system under the level's layer.
        auto* smoke = childOfKind<nimbrel2d::CCParticleSystemQuad>();
        ASSERT_TRUE(smoke);
        EXPECT_EQ(smoke->active(), !c.stops);
        EXPECT_EQ(social_.achievements(),
                  c.stops ? std::vector<std::string>{"Volcano Stopper"} : std::vector<std::string>{});

        // A ball set still over the volcano rises only while it works.
        b2Body* probe = ballNearest({420, 300});
        probe->SetTransform(metres(420, 300), 0);
        probe->SetLinearVelocity(b2Vec2_zero);
        step(5);
        // The streamed y is printed only on failure, to show how far the probe moved.
        EXPECT_EQ(probe->GetPosition().y > 300 / kUnitsPerMetre, !c.stops) << probe->GetPosition().y;
    }
}

TEST_F(IncaScriptsTest, Inca23VolcanoFloatsASmallBallAtTheTopOfItsColumnWithoutThrowingItHigher) {
    load(kInca23);
    // The small grey ball over the volcano, sent down into the column fast; it is carried up to the
    // top within six seconds.
    b2Body* probe = ballNearest({420, 300});
    probe->SetLinearVelocity({0, -8});
    // 360 frames at 1/55 s is about 6.5 s, enough for the column to bring the ball up.
    step(360);
    float lowest = probe->GetPosition().y, highest = lowest;
    // Tracks the lowest and highest points over a further 600 frames, about 11 s.
    for (int frame = 0; frame < 600; ++frame) {
        step(1);
        lowest = std::min(lowest, probe->GetPosition().y);
        highest = std::max(highest, probe->GetPosition().y);
    }
    // The column's top is at 500; the ball's radius is 15.
    EXPECT_GT(lowest, 480 / kUnitsPerMetre);
    EXPECT_LT(highest, 560 / kUnitsPerMetre);
}

TEST_F(IncaScriptsTest, Inca17WindFollowsTheColouredBallsLeft) {
    struct Case {
        const char* name;
        std::string extraBalls;
        bool blowsAtOnce;
    };
    // With kThirdRedBall there are three coloured balls, and the first frame brings no wind. With
    // only kInca17's two red balls, it blows at once.
    for (const Case& c : {Case{"three balls", kThirdRedBall, false}, Case{"two balls", "", true}}) {
        SCOPED_TRACE(c.name);
        ScriptLevel level = kInca17;
        level.otherElements += c.extraBalls;
        load(level);
        // Before the first step the rain already exists and every drop falls straight.
        EXPECT_EQ(rainDir(), "straight");
        step(1);
        EXPECT_EQ(host_.count("sound Wind"), c.blowsAtOnce ? 1 : 0);
        EXPECT_EQ(rainDir(), c.blowsAtOnce ? "left" : "straight");
        EXPECT_EQ(body("rotatingBody1")->GetAngularVelocity(), c.blowsAtOnce ? -1 : 0);
        EXPECT_EQ(body("rotatingBody2")->GetAngularVelocity(), c.blowsAtOnce ? -1 : 0);
    }
}

TEST_F(IncaScriptsTest, Inca17TurnsTheBranchesLeftToThirtyFiveDegreesThenRightToThirtyTwo) {
    load(kInca17);
    b2Body* first = body("rotatingBody1");
    b2Body* second = body("rotatingBody2");
    // Reads only the second branch. The first must stop in the same frame, which the velocity
    // check below shows.
    auto degrees = [&] { return second->GetAngle() * 180 / b2_pi; };
    // At 1 rad/s one frame turns the branch about 1.04°, so each stop is allowed two frames of
    // overshoot past the limit.
    const float degreesInAFrame = 180 / b2_pi / 55;

    ASSERT_TRUE(
        stepUntil([&] { return host_.count("sound Wind") == 1 && second->GetAngularVelocity() == 0; }));
    EXPECT_LT(degrees(), -35);
    EXPECT_GT(degrees(), -35 - 2 * degreesInAFrame);
    EXPECT_EQ(first->GetAngularVelocity(), 0);

    // The hanging ball drops into its amphora: one coloured ball is left.
    level_->cutTheChainByJoint(level_->world()->GetJointList());
    // One coloured ball is left once the dropped ball has been counted out.
    ASSERT_TRUE(stepUntil([&] { return level_->cColorVantorals() == 1; }));
    // One more frame lets the script react to the new count.
    step(1);
    EXPECT_EQ(host_.count("sound Wind"), 2);
    EXPECT_EQ(rainDir(), "right");
    EXPECT_EQ(first->GetAngularVelocity(), 1);
    EXPECT_EQ(second->GetAngularVelocity(), 1);

    // The reverse turn ends once the branch halts; a third wind would break the final count check.
    ASSERT_TRUE(stepUntil([&] { return second->GetAngularVelocity() == 0; }));
    EXPECT_GT(degrees(), 32);
    EXPECT_LT(degrees(), 32 + 2 * degreesInAFrame);
    EXPECT_EQ(first->GetAngularVelocity(), 0);
    EXPECT_EQ(host_.count("sound Wind"), 2);
}

TEST_F(IncaScriptsTest, BowsShootWhenTheRopeIsCutAndStickInTheirTarget) {
    for (const BowCase& c : kBows) {
        SCOPED_TRACE(c.name);
        load(c.level);
        b2Body* arrow = body("arrowBody");
        const b2Vec2 hanging = arrow->GetPosition();
        // While the rope holds, 20 frames must pass with the arrow static, in place and silent.
        step(20);
        EXPECT_EQ(arrow->GetType(), b2_staticBody);
        EXPECT_EQ(arrow->GetPosition(), hanging);
        EXPECT_EQ(host_.count("sound BowShot"), 0);

        // The rope is the only chain in a bow level, so cutting the first joint releases the
        // arrow.
        level_->cutTheChainByJoint(level_->world()->GetJointList());
        step(1);
        EXPECT_EQ(host_.count("sound BowShot"), 1);
        EXPECT_EQ(arrow->GetType(), b2_dynamicBody);
        // Velocity equals impulse over mass to within 1e-3, so nothing else may have changed the
        // arrow's speed in the release frame.
        EXPECT_NEAR(arrow->GetLinearVelocity().x, c.impulse.x / arrow->GetMass(), 1e-3f);
        EXPECT_NEAR(arrow->GetLinearVelocity().y, c.impulse.y / arrow->GetMass(), 1e-3f);
        // finishActions runs pending actions one pass at a time, so the 23-frame string animation
        // needs a second pass to reach its last frame.
        finishActions();  // the string's 23 frames outlast one pass
        finishActions();
        EXPECT_EQ(spritesShowing("BowString23.png").size(), 1u);

        // Fails if the arrow has not hit within 300 frames.
        ASSERT_TRUE(stepUntil([&] { return host_.count("sound AimHit") == 1; }));
        EXPECT_EQ(arrow->GetType(), b2_staticBody);
        const b2Vec2 stuck = arrow->GetPosition();
        // Stopped at the detector, not short of it nor through it.
        EXPECT_LT(gapBetween(arrow, body("arrowDetector")), 1.0f);
        // Thirty more frames prove the arrow stays fixed and the hit is not reported again.
        step(30);
        EXPECT_EQ(arrow->GetPosition(), stuck);
        EXPECT_EQ(host_.count("sound AimHit"), 1);
        EXPECT_EQ(host_.count("sound BowShot"), 1);

        // The string frames are loaded once per level and must be removed once on leaving.
        EXPECT_EQ(host_.count("load BowString"), 1);
        leave();
        EXPECT_EQ(host_.count("remove BowString"), 1);
        // Clears recorded calls so the next bow's counts start from zero.
        host_.calls.clear();
    }
}

TEST_F(IncaScriptsTest, BowsDifferInHowCloseTheArrowMustComeToStick) {
    for (const BowCase& c : kBows) {
        SCOPED_TRACE(c.name);
        load(c.level);
        b2Body* arrow = body("arrowBody");
        level_->cutTheChainByJoint(level_->world()->GetJointList());
        step(1);
        // Teleports the arrow to the besideDetector point and stops it, so the next frame decides
        // from position alone.
        arrow->SetTransform(c.besideDetector, 0);
        arrow->SetLinearVelocity(b2Vec2_zero);
        step(1);
        // The shapes must be apart, so a hit here can only come from box overlap.
        EXPECT_FALSE(BasicSpecialLevel::areTouching(arrow, body("arrowDetector")));
        EXPECT_EQ(host_.count("sound AimHit"), c.sticksBesideDetector ? 1 : 0);
        EXPECT_EQ(arrow->GetType(), c.sticksBesideDetector ? b2_staticBody : b2_dynamicBody);
        host_.calls.clear();
    }
}

TEST_F(IncaScriptsTest, EachIncaScriptPlaysOnWithAnyOfItsNamesMissing) {
    for (const ScriptLevel& level :
         {kBows[0].level, kBows[1].level, kInca14, kInca15, kInca17, kInca19, kInca23}) {
        // Drops each name of the level in turn and expects the script to report it and keep
        // playing.
        expectEachNameMissingIsReported(level);
    }
}

}  // namespace
