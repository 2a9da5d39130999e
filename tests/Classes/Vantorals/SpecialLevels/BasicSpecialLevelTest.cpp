/*
 * Exercises BasicSpecialLevel's helpers on a two-body level, a kinematic platform and a dynamic
 * ball: moved bodies that shuttle between two edges, the vertical platform updater, the touching
 * check, and the placement of sprites and bodies. SetUp loads the level, attaches a new
 * BasicSpecialLevel as its special level, and records the platform's starting position. Every test
 * measures against that position. Bodies move only through the fixture's step().
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/SpecialLevels/BasicSpecialLevel.h"
#include "libs/nimbrel2d/CCNode.h"
#include "tests/Classes/ScriptFixture.h"

using namespace vantorals;

namespace {

/// A level without a script of its own, given the base script by hand.
class BasicSpecialLevelTest : public test::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The ball starts 40 level units above the platform's centre.
        load({"RomeLevel5",
              {{"platform",
                R"(<body name="platform" type="kinematic" shapeForm="Box" x="400" y="300" width="100"
                                 height="20"/>)"},
               {"ball", R"(<body name="ball" type="dynamic" shapeForm="Circle" x="400" y="340" width="30"
                             density="1"/>)"}},
              test::kRestingBall});
        script_ = BasicSpecialLevel::node();
        level_->setSpecialLevel(script_.get());
        platform_ = body("platform");
        start_ = platform_->GetPosition();
    }

    /// Steps until the platform stands still (at most a few seconds); the frames it took.
    int stepUntilStopped() {
        // Always steps at least once, then keeps stepping while the platform moves, up to 600 more
        // frames. Only those extra frames are counted in the result.
        int frames = 0;
        do {
            step(1);
        } while (platform_->GetLinearVelocity() != b2Vec2_zero && ++frames < 600);
        return frames;
    }

    platform::Ref<BasicSpecialLevel> script_;
    b2Body* platform_ = nullptr;
    b2Vec2 start_;
};

TEST_F(BasicSpecialLevelTest, AMovedBodyGoesToItsNextEdgeStopsExactlyOnItAndComesBack) {
    struct Case {
        const char* name;
        int moveType;
        float firstEdge, secondEdge;  // metres from the start; 0 as registered
        b2Vec2 firstVelocity;
        b2Vec2 secondEdgeAt;
    };
    // secondEdge is an offset that is added to the start coordinate when the body is registered. A
    // first edge of 0 is expected to be stored as the start itself. For example, 80 points is
    // 80/32 = 2.5 metres, reached at the given speed of 3 metres per second.
    const Case cases[] = {
        {"right by 80 points", MovedBodyStruct::kHorizontal, 0, 80.0f / 32, {3, 0}, {80.0f / 32, 0}},
        {"left by 55 points", MovedBodyStruct::kHorizontal, 0, -55.0f / 32, {-3, 0}, {-55.0f / 32, 0}},
        {"down by 60 points", MovedBodyStruct::kVertical, 0, -60.0f / 32, {0, -3}, {0, -60.0f / 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the platform back at rest at its start, so each case begins from the same place.
        platform_->SetTransform(start_, 0);
        platform_->SetLinearVelocity(b2Vec2_zero);
        const float at = c.moveType == MovedBodyStruct::kHorizontal ? start_.x : start_.y;
        script_->addMovedBody({c.moveType, platform_, 3, c.firstEdge, at + c.secondEdge}, "platform");
        ASSERT_TRUE(script_->movedBody("platform"));
        EXPECT_EQ(script_->movedBody("platform")->firstEdge, at);

        script_->moveBody("platform");
        EXPECT_EQ(platform_->GetLinearVelocity(), c.firstVelocity);
        stepUntilStopped();
        // Exact equality: the body must stop precisely on the edge, with no overshoot from the
        // last step.
        EXPECT_EQ(platform_->GetPosition(), start_ + c.secondEdgeAt);

        script_->moveBody("platform");
        // A second press sends the body back toward the first edge at the same speed.
        EXPECT_EQ(platform_->GetLinearVelocity(), -c.firstVelocity);
        stepUntilStopped();
        EXPECT_EQ(platform_->GetPosition(), start_);
    }
}

TEST_F(BasicSpecialLevelTest, APressMidMoveTurnsTheBodyBackAtOnce) {
    script_->addMovedBody({MovedBodyStruct::kHorizontal, platform_, 3, 0, start_.x + 80.0f / 32}, "platform");
    script_->moveBody("platform");
    // After 10 steps the platform is partway along. A press now must reverse it at once, not after
    // it reaches the far edge.
    step(10);
    ASSERT_GT(platform_->GetPosition().x, start_.x);
    script_->moveBody("platform");
    EXPECT_EQ(platform_->GetLinearVelocity(), b2Vec2(-3, 0));
    stepUntilStopped();
    EXPECT_EQ(platform_->GetPosition(), start_);
}

TEST_F(BasicSpecialLevelTest, AMovedBodyWithBothEdgesZeroStopsAsSoonAsItLeavesItsPlace) {
    script_->addMovedBody({MovedBodyStruct::kHorizontal, platform_, 3, 0, 0}, "platform");
    // With both edges 0, both are stored as the start coordinate. One step then brings the body
    // back to rest exactly where it began.
    EXPECT_EQ(script_->movedBody("platform")->secondEdge, start_.x);
    script_->moveBody("platform");
    EXPECT_EQ(platform_->GetLinearVelocity(), b2Vec2(3, 0));
    step(1);
    EXPECT_EQ(platform_->GetLinearVelocity(), b2Vec2_zero);
    EXPECT_EQ(platform_->GetPosition(), start_);
}

TEST_F(BasicSpecialLevelTest, UnknownAndMissingMovedBodiesAreLeftAlone) {
    // A body that is null is not registered. Moving it by name must do nothing and must not
    // disturb the platform.
    script_->addMovedBody({MovedBodyStruct::kHorizontal, nullptr, 3, 0, 0}, "gone");
    EXPECT_FALSE(script_->movedBody("gone"));
    script_->moveBody("gone");
    step(1);
    EXPECT_EQ(platform_->GetLinearVelocity(), b2Vec2_zero);
}

TEST_F(BasicSpecialLevelTest, AVerticalShuttleRestsAtTheBottomThenRisesAndRestsAtTheTop) {
    // The bounds are in points, 40 below and 40 above the start. The returned counter is passed
    // back in on the next frame. The test expects it to be negative while the platform rests at
    // the bottom and positive while it rests at the top, with the platform never more than 2
    // points past either bound.
    const float bottom = start_.y * 32 - 40, top = start_.y * 32 + 40;
    platform_->SetLinearVelocity({0, -2});
    int counter = 0, framesAtBottom = 0, framesAtTop = 0;
    for (int frame = 0; frame < 300; ++frame) {
        step(1);
        counter = BasicSpecialLevel::updateMovingPlatformVert(platform_, top, bottom, 10, 2, counter);
        if (counter < 0) ++framesAtBottom;
        if (counter > 0) ++framesAtTop;
        EXPECT_GT(platform_->GetPosition().y * 32, bottom - 2);
        EXPECT_LT(platform_->GetPosition().y * 32, top + 2);
    }
    EXPECT_GT(framesAtBottom, 0);
    EXPECT_GT(framesAtTop, 0);
}

TEST_F(BasicSpecialLevelTest, TouchingNeedsShapesThatMeetNotOnlyAPairedContact) {
    b2Body* ball = body("ball");
    ball->SetGravityScale(0);
    ball->SetLinearVelocity(b2Vec2_zero);
    // Paired by their boxes but apart: a contact edge, not touching.
    ball->SetTransform(start_ + b2Vec2(0, 0.5f), 0);
    step(1);
    ASSERT_TRUE(platform_->GetContactList());
    EXPECT_FALSE(BasicSpecialLevel::areTouching(platform_, ball));
    ball->SetTransform(start_ + b2Vec2(0, 0.3f), 0);
    step(1);
    EXPECT_TRUE(BasicSpecialLevel::areTouching(platform_, ball));
    EXPECT_FALSE(BasicSpecialLevel::areTouching(platform_, nullptr));
}

TEST_F(BasicSpecialLevelTest, SpritesAndBodiesArePlacedAtThirtyTwoPointsPerMetre) {
    test::ScopedIdiom tablet{platform::UserInterfaceIdiom::Pad};
    nimbrel2d::CCNode* node = nimbrel2d::CCNode::node();
    BasicSpecialLevel::updatePositionSprite(node, platform_);
    // Body metres become sprite points at 32 per metre with the tablet idiom. The node placed at
    // (64, 96) gives a body at (2, 3) metres, and the body keeps its own angle of 0.5.
    EXPECT_EQ(node->position(), (platform::CGPoint{start_.x * 32, start_.y * 32}));
    node->setPosition({64, 96});
    platform_->SetTransform(start_, 0.5f);
    BasicSpecialLevel::updatePositionBody(platform_, node);
    EXPECT_EQ(platform_->GetPosition(), b2Vec2(2, 3));
    EXPECT_EQ(platform_->GetAngle(), 0.5f);
}

}  // namespace
