/*
 * Tests the Catapult. Its arm stays static until launch, then turns dynamic and is thrown down by
 * an impulse at the impulse point, which makes it turn clockwise. At launch a ball on the detector
 * is snapped to a grid of kRound and becomes the shooting body. A catapult whose bodies were never
 * set can still launch. SetUp builds the arm box, an impulse point 40 level units to the right of
 * the arm's centre, and a detector circle where the tests place the ball.
 */
#include <gtest/gtest.h>

#include "Classes/Vantorals/GameObjects/Catapult.h"
#include "tests/Classes/Vantorals/GameObjects/ObjectFixture.h"

using namespace vantorals;

namespace {

class CatapultTest : public test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        arm_ = factory_->createBodyFromParam(bodyParam("Box", 200, 100, 100, "catapult"));
        // Being right of the arm's centre gives the downward push a turning moment.
        impulsePoint_ = factory_->createBodyFromParam(bodyParam("Box", 240, 100, 10, "", 2));
        detector_ = circle("detector", {3.3f, 1.1f}, 0.3f, 0);
        catapult_ = Catapult::node();
        catapult_->setThrowingBody(arm_);
        catapult_->setImpulsePoint(impulsePoint_);
        catapult_->setDetectorVantoral(detector_);
        layer_->addChild(catapult_);
    }

    b2Body* arm_ = nullptr;
    b2Body* impulsePoint_ = nullptr;
    b2Body* detector_ = nullptr;
    Catapult* catapult_ = nullptr;
};

}  // namespace

TEST_F(CatapultTest, HoldsTheArmUntilLaunchedAndThenThrowsItDownAtItsImpulsePoint) {
    EXPECT_EQ(arm_->GetType(), b2_staticBody);
    catapult_->launch();
    EXPECT_EQ(arm_->GetType(), b2_dynamicBody);
    // kThrowImpulse must be negative here, since the velocity equals it divided by the mass and
    // the test below expects the arm to move down.
    EXPECT_NEAR(arm_->GetLinearVelocity().y, Catapult::kThrowImpulse / arm_->GetMass(), 1e-3);
    // Pushed down to the right of its centre, the arm turns clockwise.
    EXPECT_LT(arm_->GetAngularVelocity(), 0);
}

TEST_F(CatapultTest, SnapsTheBallOnItsDetectorToTheGridBeforeTheThrow) {
    struct Case {
        float kRound;
        b2Vec2 expected;
    };
    // Each coordinate goes to the nearest multiple of kRound: with 0.5, 3.3 becomes 3.5 and 1.1
    // becomes 1.0; with 0.25, 3.3 becomes 3.25; and 0 leaves the ball where it is.
    for (Case c : {Case{0.5f, {3.5f, 1.0f}}, Case{0, {3.3f, 1.1f}}, Case{0.25f, {3.25f, 1.0f}}}) {
        SCOPED_TRACE(c.kRound);
        b2Body* ball = this->ball({3.3f, 1.1f}, 0.2f);
        step();
        // The step may move the ball, so its place and angle are reset to exact values before the
        // snap; the angle must survive it.
        ball->SetTransform({3.3f, 1.1f}, 0.4f);
        catapult_->setKRound(c.kRound);
        catapult_->launch();
        EXPECT_EQ(catapult_->shootingBody(), ball);
        EXPECT_FLOAT_EQ(ball->GetPosition().x, c.expected.x);
        EXPECT_FLOAT_EQ(ball->GetPosition().y, c.expected.y);
        EXPECT_FLOAT_EQ(ball->GetAngle(), 0.4f);
        // Destroyed so the next case's detector touches only its own ball.
        world_->destroyBody(ball);
    }
}

TEST_F(CatapultTest, WithoutABallStillThrowsItsArm) {
    step();
    catapult_->launch();
    EXPECT_EQ(catapult_->shootingBody(), nullptr);
    EXPECT_EQ(arm_->GetType(), b2_dynamicBody);
    // Without a ball the arm is still thrown downward.
    EXPECT_LT(arm_->GetLinearVelocity().y, 0);
}

TEST_F(CatapultTest, MissingBodiesAreNeverUsed) {
    // Named bodies the level file lacks: no arm, no impulse point, no detector.
    Catapult* bare = Catapult::node();
    bare->setKRound(0.5f);
    // With no arm, impulse point or detector, launch must not touch any body.
    bare->launch();
    EXPECT_EQ(bare->shootingBody(), nullptr);

    // An arm without its impulse point is thrown at its own centre: straight down, unturned.
    Catapult* armOnly = Catapult::node();
    armOnly->setThrowingBody(arm_);
    armOnly->launch();
    EXPECT_LT(arm_->GetLinearVelocity().y, 0);
    // Pushed at its own centre, the arm gets no angular velocity.
    EXPECT_FLOAT_EQ(arm_->GetAngularVelocity(), 0);
}
