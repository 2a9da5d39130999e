/*
 * Checks diamonds both as pickups and as moving objects. A plain Diamond shows its image 6 points
 * above its place and glitters until collected. Once collected it sparkles once and marks its
 * sensor for destruction, and it counts only once even when two balls reach it together.
 * DiamondMovLin travels between two anchors and rests at each. DiamondMovRound walks an ellipse,
 * or an arc between two limits, by an angle that turns clockwise. Each moving kind keeps its
 * sensor under its image, and each stops where it is when collected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "Classes/Vantorals/GameObjects/Diamond.h"
#include "Classes/Vantorals/GameObjects/DiamondMovLin.h"
#include "Classes/Vantorals/GameObjects/DiamondMovRound.h"
#include "Classes/Vantorals/GameObjects/Vantoral.h"
#include "Classes/Vantorals/General/BodyInfo.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "tests/Classes/Vantorals/GameObjects/ObjectFixture.h"

using namespace vantorals;
using platform::CGPoint;

namespace {

// Each test gets a diamond sensor body made by the level's physics factory, which the diamonds
// under test take as their body.
class DiamondTest : public test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        sensor_ = factory_->createDiamondBody(0, 0);
    }

    /// Expects the sensor under the image (6 points lower), in metres of 32 points.
    static void expectSensorUnderImage(const Diamond* diamond, b2Body* sensor) {
        // The sensor sits 6 points below the image, in metres of 32 points. For example, an image
        // at (100, 56) puts the sensor at (3.125, 1.5625).
        CGPoint image = diamond->image()->position();
        EXPECT_NEAR(sensor->GetPosition().x, image.x / 32, 1e-5);
        EXPECT_NEAR(sensor->GetPosition().y, (image.y - 6) / 32, 1e-5);
    }
    static void expectNear(CGPoint actual, CGPoint expected, float tolerance) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
    }
    b2Body* sensor_ = nullptr;
};

}  // namespace

TEST_F(DiamondTest, IsCollectedOnceWhenTwoBallsReachItInOneStep) {
    Diamond* diamond = nullptr;
    b2Body* sensor = nullptr;
    GameLevel* level = start([&](GameLevel& level, LevelPhysicsFactory& f) {
        level.world()->SetGravity({0, -10});
        // The sensor is placed at (200, 200) points, under the two balls that start at x 185 and
        // 215 and y 240. The diamond's own place does not matter for this test.
        sensor = f.createDiamondBody(200, 200);
        diamond = Diamond::diamondAt({100, 100});
        diamond->setBody(sensor);
        // Linking the sensor back to the diamond is what lets a ball's contact with the sensor
        // reach the diamond.
        BodyInfo::of(sensor)->gameObject = platform::Ref<platform::Object>(diamond);
        level.addChild(diamond, 60);
        for (float x : {185.0f, 215.0f}) {  // side by side above the diamond, falling in together
            auto ball = platform::makeRef<Vantoral>();
            ball->setBody(f.createBodyFromParam(bodyParam("Circle", x, 240, 10, "vantoral")));
            ball->setColor("red");
            level.addVantoralInArray(ball.get());
        }
    });
    // The body count is taken before any step, so the sensor's removal shows as exactly one body
    // fewer.
    const int bodies = level->world()->GetBodyCount();
    // Steps of 1/60 s with gravity until the diamond is taken, giving up after a second.
    for (int i = 0; i < 60 && !diamond->wasCollected(); ++i) level->updateBox2DWorld(1.0f / 60);
    ASSERT_TRUE(diamond->wasCollected());
    EXPECT_EQ(level->diamondsCollected(), 1);
    EXPECT_EQ(host_.count("diamonds 1"), 1);
    EXPECT_EQ(host_.count("sound Diamond"), 1);
    EXPECT_EQ(level->world()->GetBodyCount(), bodies - 1);  // the sensor went after its step
    EXPECT_EQ(diamond->body(), nullptr);
    // Ten more steps, then a direct second `collected` call, must leave the level's count at 1.
    for (int i = 0; i < 10; ++i) level->updateBox2DWorld(1.0f / 60);
    diamond->collected();
    EXPECT_EQ(level->diamondsCollected(), 1);
}

TEST_F(DiamondTest, GlittersUntilCollectedThenSparklesOnce) {
    Diamond* diamond = Diamond::diamondAt({100, 50});
    diamond->setBody(sensor_);
    EXPECT_EQ(diamond->position(), (CGPoint{0, 0}));
    // The diamond node itself stays at the origin, and `diamondAt` places only its image, lifted 6
    // points above the given point.
    EXPECT_EQ(diamond->image()->position(), (CGPoint{100, 56}));
    EXPECT_FLOAT_EQ(diamond->image()->scale(), 0.8f);
    EXPECT_EQ(diamond->image()->numberOfRunningActions(), 1u);
    diamond->collected();
    // Collecting only marks the sensor, so the body is destroyed later rather than in the middle
    // of a world step.
    EXPECT_TRUE(BodyInfo::of(sensor_)->mustBeDestroyed);
    EXPECT_EQ(diamond->image()->numberOfRunningActions(), 1u);  // the sparkle replaced the glitter
    // The diamond joins the running layer only now, so its sparkle action can advance as frames
    // run.
    layer_->addChild(diamond);
    runFrames(40);  // the sparkle's nine frames are over and it is not repeated
    EXPECT_EQ(diamond->image()->numberOfRunningActions(), 0u);
}

TEST_F(DiamondTest, PointsBecomeMetresThroughTheDevicesPoints) {
    // On the phone, 64 and -32 points become 2 and -1 metres at 32 points a metre.
    EXPECT_EQ(Diamond::m_b2Vec2_IPHONE_IPAD(64, -32), b2Vec2(2, -1));
    test::ScopedIdiom tablet(platform::UserInterfaceIdiom::Pad);
    b2Vec2 metres = Diamond::m_b2Vec2_IPHONE_IPAD(64, -32);
    // On the tablet the same points are divided further by 2.1333…, so 2 metres becomes about
    // 0.9375.
    EXPECT_FLOAT_EQ(metres.x, float(2 / 2.13333333333));
    EXPECT_FLOAT_EQ(metres.y, float(-1 / 2.13333333333));
}

TEST_F(DiamondTest, LinearDiamondGoesBetweenItsAnchorsRestingAtEach) {
    // One second a leg, half a second of rest; the first leg, to anchor 1, takes half a second.
    DiamondMovLin* diamond = DiamondMovLin::diamondAt({0, 0}, 1, 0.5f, {100, 56}, {300, 56});
    diamond->setBody(sensor_);
    layer_->addChild(diamond);
    // Each move and each rest begins up to a frame late (200 points a second on the long legs), so
    // a moving diamond is only near its place.
    const struct {
        int frames;  // since the start, at 60 a second
        CGPoint image;
        bool resting;
    } timeline[] = {
        {15, {50, 28}, false},    // half way to anchor 1
        {45, {100, 56}, true},    // resting at anchor 1
        {90, {200, 56}, false},   // half way to anchor 2
        {135, {300, 56}, true},   // resting at anchor 2
        {180, {200, 56}, false},  // half way back
        {225, {100, 56}, true},
    };
    // `ran` holds the frames already run, so each moment runs only the difference from the one
    // before.
    int ran = 0;
    for (const auto& moment : timeline) {
        SCOPED_TRACE(moment.frames);
        runFrames(moment.frames - ran);
        ran = moment.frames;
        // At 200 points a second one frame is about 3.3 points, so a moving diamond gets 15 points
        // of slack, while a resting one must sit within 0.01.
        expectNear(diamond->image()->position(), moment.image, moment.resting ? 0.01f : 15);
        EXPECT_EQ(diamond->isDelay(), moment.resting);
        // The sensor is checked only at rest, when the image has settled on an anchor.
        if (moment.resting) expectSensorUnderImage(diamond, sensor_);
    }
}

TEST_F(DiamondTest, LinearDiamondTakesTimesBelowZeroAsNone) {
    // Both times are negative here: -1 for the leg and -3 for the rest.
    DiamondMovLin* diamond = DiamondMovLin::diamondAt({0, 0}, -1, -3, {100, 56}, {300, 56});
    layer_->addChild(diamond);
    std::set<std::pair<float, float>> places;
    for (int frame = 0; frame < 12; ++frame) {
        runFrames(1);
        places.insert({diamond->image()->position().x, diamond->image()->position().y});
    }
    // It jumps between its anchors a few frames apart, never resting or standing between them.
    EXPECT_EQ(places, (std::set<std::pair<float, float>>{{0, 6}, {100, 56}, {300, 56}}));
}

TEST_F(DiamondTest, CollectedLinearDiamondStaysWhereItWasTaken) {
    DiamondMovLin* diamond = DiamondMovLin::diamondAt({0, 0}, 1, 0.5f, {100, 56}, {300, 56});
    diamond->setBody(sensor_);
    layer_->addChild(diamond);
    // After 45 frames the diamond rests at anchor 1, per the timeline of the test above.
    runFrames(45);
    ASSERT_TRUE(diamond->isDelay());
    diamond->collected();
    // The sensor's place is kept, so the test can show that the sensor, like the image, no longer
    // moves after collection.
    b2Vec2 sensorAt = sensor_->GetPosition();
    runFrames(120);
    expectNear(diamond->image()->position(), {100, 56}, 0.01f);
    EXPECT_EQ(sensor_->GetPosition(), sensorAt);
}

TEST_F(DiamondTest, RoundDiamondAnglesAreDegreesTurningClockwise) {
    const struct {
        float angle;
        CGPoint image;
    } cases[] = {{0, {150, 100}},           {90, {100, 70}},   {180, {50, 100}}, {270, {100, 130}},
                 {45, {135.355f, 78.787f}}, {-90, {100, 130}}, {450, {100, 70}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        RoundPath path;
        path.elCenter = {100, 100};
        path.elWidth2 = 50;
        path.elHeight2 = 30;
        path.initAngle = c.angle;
        DiamondMovRound* diamond = DiamondMovRound::diamondOnPath(path);
        diamond->setBody(sensor_);
        layer_->addChild(diamond);
        // One frame places the image on the path at its starting angle.
        runFrames(1);
        expectNear(diamond->image()->position(), c.image, 0.01f);
        expectSensorUnderImage(diamond, sensor_);
        // The diamond is removed so each case starts fresh while reusing the same sensor.
        diamond->removeFromParentAndCleanup(true);
    }
}

TEST_F(DiamondTest, RoundDiamondGoesOnRoundThePathEveryFrame) {
    RoundPath path;
    path.speed = 25;
    path.elCenter = {100, 100};
    path.elWidth2 = path.elHeight2 = 40;
    path.initAngle = 340;
    DiamondMovRound* diamond = DiamondMovRound::diamondOnPath(path);
    layer_->addChild(diamond);
    // Starting at 340 with a speed of 25, one frame leaves the angle at 365, not yet wrapped.
    runFrames(1);
    EXPECT_FLOAT_EQ(diamond->curA(), 365);
    runFrames(1);  // shown at 5 degrees
    // The next frame wraps 365 to 5, shows the diamond at 5 degrees, and then adds 25. So the
    // shown place comes from the angle before the step.
    EXPECT_FLOAT_EQ(diamond->curA(), 30);
    expectNear(diamond->image()->position(),
               {100 + 40 * std::cos(5 * float(M_PI) / 180), 100 - 40 * std::sin(5 * float(M_PI) / 180)},
               0.01f);
    runFrames(13);
    EXPECT_GE(diamond->curA(), 0);
    // Wrapping keeps the angle between 0 and 360 plus one step of 25.
    EXPECT_LE(diamond->curA(), 360 + 25);
}

TEST_F(DiamondTest, ArcDiamondStopsAtItsLimitRestsAndTurnsBack) {
    RoundPath path;
    path.speed = 10;
    path.delay = 0.5f;
    path.angle1 = 30;
    path.angle2 = 90;
    path.elCenter = {100, 100};
    path.elWidth2 = path.elHeight2 = 40;
    path.initAngle = 60;
    path.dir = -1;
    DiamondMovRound* diamond = DiamondMovRound::diamondOnPath(path);
    layer_->addChild(diamond);
    // Going down by 10 from 60, the fifth step would pass the limit of 30. Instead the angle is
    // clamped to 30 and the direction turns to 1.
    runFrames(4);  // shown at 60, 50, 40, 30; then past the limit
    EXPECT_FLOAT_EQ(diamond->curA(), 30);
    EXPECT_EQ(diamond->dir(), 1);
    // 29 frames is still inside the 0.5 s rest, which is 30 frames.
    runFrames(25);  // resting
    EXPECT_FLOAT_EQ(diamond->curA(), 30);
    runFrames(10);
    EXPECT_GT(diamond->curA(), 30);
    EXPECT_LE(diamond->curA(), 90);
    // From 30 up by 10, six steps reach 90. The angle is clamped there and the direction turns
    // back to -1.
    runFrames(10);  // up to the other limit and resting there
    EXPECT_FLOAT_EQ(diamond->curA(), 90);
    EXPECT_EQ(diamond->dir(), -1);
}

TEST_F(DiamondTest, ArcTurningAtEveryStepTurnsOnceAFrame) {
    // A delay of zero and a negative one both mean no rest, so the diamond turns without pausing.
    for (float delay : {0.0f, -2.0f}) {
        SCOPED_TRACE(delay);
        RoundPath path;
        path.speed = 30;
        path.delay = delay;
        path.angle1 = 50;  // limits the wrong way round: every step passes one of them
        path.angle2 = 40;
        path.initAngle = 45;
        DiamondMovRound* diamond = DiamondMovRound::diamondOnPath(path);
        layer_->addChild(diamond);
        int turns = 0;
        for (int frame = 0; frame < 8; ++frame) {
            const int dir = diamond->dir();
            runFrames(1);
            if (diamond->dir() != dir) ++turns;
        }
        // At least two turns in eight frames show that the diamond keeps turning, and no more than
        // eight shows at most one turn a frame.
        EXPECT_GE(turns, 2);
        EXPECT_LE(turns, 8);
        diamond->removeFromParentAndCleanup(true);
    }
}

TEST_F(DiamondTest, CollectedRoundDiamondStopsMoving) {
    for (bool arc : {false, true}) {
        SCOPED_TRACE(arc);
        RoundPath path;
        path.speed = 10;
        // An `angle2` of 0 gives a full circle, and 300 gives an arc.
        path.angle2 = arc ? 300 : 0;
        path.elCenter = {100, 100};
        path.elWidth2 = path.elHeight2 = 40;
        DiamondMovRound* diamond = DiamondMovRound::diamondOnPath(path);
        layer_->addChild(diamond);
        runFrames(3);
        diamond->collected();
        CGPoint at = diamond->image()->position();
        float angle = diamond->curA();
        runFrames(10);
        // Position and angle must both be frozen after `collected`, for the circle and for the arc
        // alike.
        EXPECT_EQ(diamond->image()->position(), at);
        EXPECT_EQ(diamond->curA(), angle);
        diamond->removeFromParentAndCleanup(true);
    }
}
