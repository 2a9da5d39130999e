/*
 * Tests the Cannon: which ball near its capture point it takes, and the timing of its animation,
 * shot and re-arming, counted in update calls. cannonAt builds a sensor circle at the point and
 * sets a shooting vector of (1, 2) with force 3. The world is stepped on its own so that contacts
 * exist before update is called. updates calls the cannon's update directly with 1/60 s, so every
 * count in these tests is exact.
 */
#include <gtest/gtest.h>

#include "Classes/Vantorals/GameObjects/Cannon.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "tests/Classes/Vantorals/GameObjects/ObjectFixture.h"

using namespace vantorals;

namespace {

class CannonTest : public test::ObjectFixture {
protected:
    /// A cannon whose capture point (a sensor 10 level units across) is at the point.
    Cannon* cannonAt(b2Vec2 point) {
        // The third argument is the circle's diameter in metres: 10 level units divided by 64.
        cPoint_ = circle("cannonPoint", point, 10.0f / 64, 0);
        cannon_ = Cannon::node();
        cannon_->setCPoint(cPoint_);
        cannon_->setVectShooting({1, 2});
        cannon_->setShootingForce(3);
        layer_->addChild(cannon_);
        return cannon_;
    }
    void updates(int count) {
        for (int i = 0; i < count; ++i) cannon_->update(1.0f / 60);
    }

    b2Body* cPoint_ = nullptr;
    Cannon* cannon_ = nullptr;
};

}  // namespace

TEST_F(CannonTest, CapturesOnlyABallWithinItsDiameterOfThePoint) {
    struct Case {
        const char* kind;
        float diameter, distance;
        bool captured;
    };
    // Capture needs a "vantoral" body whose distance from the point is below its diameter: 0.1 <
    // 0.16 is caught, 0.2 > 0.16 is not, 0.55 < 0.6 is caught, and a "box" is never caught.
    for (Case c : {Case{"vantoral", 0.16f, 0.1f, true}, Case{"vantoral", 0.16f, 0.2f, false},
                   Case{"vantoral", 0.6f, 0.55f, true}, Case{"box", 0.16f, 0.1f, false}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.diameter) + " at " +
                     std::to_string(c.distance));
        Cannon* cannon = cannonAt({5, 5});
        b2Body* ball = circle(c.kind, {5 + c.distance, 5}, c.diameter);
        // A known angle lets the test check that capture keeps the ball's rotation.
        ball->SetTransform(ball->GetPosition(), 0.7f);
        step();
        ASSERT_NE(cPoint_->GetContactList(), nullptr);  // paired, whether or not within reach
        updates(1);
        EXPECT_EQ(cannon->shootingBody(), c.captured ? ball : nullptr);
        // A captured ball is made static and put exactly on the capture point.
        EXPECT_EQ(ball->GetType(), c.captured ? b2_staticBody : b2_dynamicBody);
        if (c.captured) {
            EXPECT_EQ(ball->GetPosition(), cPoint_->GetPosition());
            EXPECT_FLOAT_EQ(ball->GetAngle(), 0.7f);
        }
        // The cannon, ball and point are removed so each case starts with a fresh cannon and no
        // leftover contacts.
        cannon->removeFromParentAndCleanup(true);
        world_->destroyBody(ball);
        world_->destroyBody(cPoint_);
    }
}

TEST_F(CannonTest, CapturesTheFirstOfTwoBallsInReach) {
    cannonAt({5, 5});
    b2Body* one = ball({5.05f, 5}, 0.3f);
    // Both balls lie 0.05 from the point, within reach; the test accepts either as the first.
    b2Body* two = ball({4.95f, 5}, 0.3f);
    step();
    updates(1);
    ASSERT_NE(cannon_->shootingBody(), nullptr);
    b2Body* other = cannon_->shootingBody() == one ? two : one;
    EXPECT_EQ(cannon_->shootingBody()->GetType(), b2_staticBody);
    EXPECT_EQ(other->GetType(), b2_dynamicBody);
    updates(60);
    // In 60 more updates only the held ball is shot; the other is not captured in the meantime.
    EXPECT_EQ(host_.count("cannon shot"), 1);
}

TEST_F(CannonTest, AnimatesAtTheFortiethFiresAtTheSixtiethAndWaitsAgainFromTheHundredAndEleventh) {
    cannonAt({5, 5});
    b2Body* first = ball({5, 5}, 0.3f);
    step();
    updates(1);  // the capture
    ASSERT_EQ(cannon_->shootingBody(), first);

    // Counting updates after the capture: the first 39 leave the cannon image still, and the 40th
    // starts its one action.
    updates(39);
    EXPECT_EQ(cannon_->cannonImage()->numberOfRunningActions(), 0u);
    updates(1);
    EXPECT_EQ(cannon_->cannonImage()->numberOfRunningActions(), 1u);

    updates(19);
    EXPECT_EQ(first->GetType(), b2_staticBody);
    EXPECT_EQ(host_.count("sound Cannon"), 0);
    // The 60th update after the capture fires the ball.
    updates(1);
    EXPECT_EQ(first->GetType(), b2_dynamicBody);
    // The ball becomes dynamic with velocity force / mass × (1, 2), as if it got an impulse of 3
    // along that vector.
    b2Vec2 expected = (3 / first->GetMass()) * b2Vec2(1, 2);
    EXPECT_NEAR(first->GetLinearVelocity().x, expected.x, 1e-4);
    EXPECT_NEAR(first->GetLinearVelocity().y, expected.y, 1e-4);
    EXPECT_EQ(host_.count("sound Cannon"), 1);
    EXPECT_EQ(host_.count("cannon shot"), 1);

    // A second ball arrives while the cannon re-arms: it is left alone until the 111th update.
    first->SetTransform({20, 20}, 0);
    b2Body* second = ball({5, 5}, 0.3f);
    step();
    // 110 updates after the first capture the new ball is still dynamic and the shooting delay has
    // come back to 0.
    updates(50);
    EXPECT_EQ(second->GetType(), b2_dynamicBody);
    EXPECT_EQ(cannon_->shootingDelay(), 0);
    // The 111th update captures the waiting ball, and no second shot has happened.
    updates(1);
    EXPECT_EQ(second->GetType(), b2_staticBody);
    EXPECT_EQ(cannon_->shootingBody(), second);
    EXPECT_EQ(host_.count("cannon shot"), 1);
}
