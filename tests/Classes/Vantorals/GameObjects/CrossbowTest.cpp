/*
 * Drives a crossbow over a level layer in a world without gravity. `launch` plays the bow sound at
 * once. The hit part then travels 30 points up over fifteen frames, and only when it arrives does
 * a ball lying on the check body get its shot. The tests also cover a crossbow with no ball
 * nearby, one whose hit-part picture is missing, and one with no check body.
 */
#include <gtest/gtest.h>

#include "Classes/Vantorals/GameObjects/Crossbow.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "tests/Classes/Vantorals/GameObjects/ObjectFixture.h"

using namespace vantorals;

namespace {

class CrossbowTest : public test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        // Type 0 makes the check body static. At a diameter of 10/64 metre it is small, so only a
        // ball placed right on it overlaps it.
        checkBody_ = circle("", {2, 2}, 10.0f / 64, 0);
        crossbow_ = Crossbow::node();
        crossbow_->setCheckBody(checkBody_);
        crossbow_->setShootingForce(4);
        crossbow_->setHitPartMotionLenght(30);
        crossbow_->setHitPartPosition({64, 40});
        layer_->addChild(crossbow_);
    }

    b2Body* checkBody_ = nullptr;
    Crossbow* crossbow_ = nullptr;
};

}  // namespace

TEST_F(CrossbowTest, ShootsTheBallOnItsCheckPointWhenTheHitPartHasStruck) {
    b2Body* ball = this->ball({2.04f, 2.13f}, 0.3f);
    // The step makes the contact between the ball and the check body, which the crossbow needs in
    // order to find a ball to shoot.
    step();
    // Puts the ball back where it was placed, so the later position checks measure only what the
    // shot does to it.
    ball->SetTransform({2.04f, 2.13f}, 0.3f);
    crossbow_->launch();
    EXPECT_EQ(host_.count("sound BowShot"), 1);
    runFrames(6);  // a tenth of a second: the hit part is on its way
    EXPECT_EQ(host_.count("crossbow shot"), 0);
    EXPECT_GT(crossbow_->hitPart()->position().y, 40);
    EXPECT_LT(crossbow_->hitPart()->position().y, 70);
    // Fifteen frames in all, a quarter of a second, bring the hit part from 40 to 40 + 30 = 70,
    // and only then is the shot made.
    runFrames(9);
    EXPECT_EQ(crossbow_->hitPart()->position(), (platform::CGPoint{64, 70}));
    EXPECT_EQ(host_.count("crossbow shot"), 1);
    EXPECT_FLOAT_EQ(ball->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(ball->GetPosition().y, 2.1f);
    EXPECT_FLOAT_EQ(ball->GetAngle(), 0.3f);
    // The upward speed equals the shooting force of 4 divided by the ball's mass, with nothing
    // sideways.
    EXPECT_NEAR(ball->GetLinearVelocity().y, 4 / ball->GetMass(), 1e-4);
    EXPECT_FLOAT_EQ(ball->GetLinearVelocity().x, 0);
}

TEST_F(CrossbowTest, WithoutABallOnlyMovesItsHitPart) {
    // At (6, 6) the ball is far from the check body at (2, 2), so no contact pairs them.
    b2Body* away = ball({6, 6}, 0.3f);
    step();
    crossbow_->launch();
    runFrames(15);
    EXPECT_EQ(crossbow_->hitPart()->position(), (platform::CGPoint{64, 70}));
    EXPECT_EQ(host_.count("crossbow shot"), 0);
    EXPECT_EQ(away->GetLinearVelocity(), b2Vec2(0, 0));
}

TEST_F(CrossbowTest, MissingPictureOrCheckBodyAreNeverUsed) {
    // With its frame gone from the cache, the next crossbow is built with no hit part at all.
    nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("CrossbowHitPart.png");
    Crossbow* pictureless = Crossbow::node();
    ASSERT_EQ(pictureless->hitPart(), nullptr);
    pictureless->setCheckBody(checkBody_);
    pictureless->setShootingForce(4);
    pictureless->setHitPartPosition({10, 10});
    layer_->addChild(pictureless);
    b2Body* ball = this->ball({2, 2}, 0.3f);
    step();
    pictureless->launch();
    runFrames(6);
    EXPECT_EQ(host_.count("crossbow shot"), 0);
    runFrames(9);
    EXPECT_EQ(host_.count("crossbow shot"), 1);  // when the hit part would have struck
    EXPECT_GT(ball->GetLinearVelocity().y, 0);

    // Without a check body the launch still plays its sound, the second in this test, but no shot
    // is made.
    Crossbow* unchecked = Crossbow::node();
    layer_->addChild(unchecked);
    unchecked->launch();
    runFrames(15);
    EXPECT_EQ(host_.count("crossbow shot"), 1);
    EXPECT_EQ(host_.count("sound BowShot"), 2);
}
