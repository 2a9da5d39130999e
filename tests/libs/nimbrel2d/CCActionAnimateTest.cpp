/*
 * Tests CCAnimate, which steps a sprite's display frame through an animation's frames as its
 * progress runs from 0 to 1, and may put back the frame shown before. The fixture makes the sprite
 * the node the base fixture drives. It gives the sprite a rotated, trimmed frame first, so
 * restoring can be checked in full. The four-frame walk animation is matched by frame rectangle
 * through shown().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCActionAnimate.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/Ref.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

// Frames need no texture here: a sprite tells them apart by their rectangles.
CCSpriteFrame* frameAt(float x) { return CCSpriteFrame::frameWithTexture(nullptr, CGRectMake(x, 0, 4, 4)); }

class CCAnimateTest : public ActionTestBase {
protected:
    CCAnimateTest() {
        sprite = CCSprite::node();
        // What the sprite shows before any animation: a turned, trimmed frame.
        original =
            CCSpriteFrame::frameWithTexture(nullptr, CGRectMake(50, 60, 8, 4), true, {1, -1}, {12, 10});
        sprite->setDisplayFrame(original);
        // Replaces the base fixture's node, so drive and runSampling act on the sprite.
        node = sprite;
        for (float x : {0, 10, 20, 30}) walk->addFrame(frameAt(x));
    }
    /// Which of the walk's frames the sprite shows (-1: none of them).
    int shown() const {
        for (unsigned i = 0; i < walk->frames().size(); ++i)
            if (sprite->isFrameDisplayed(walk->frames()[i])) return int(i);
        return -1;
    }

    CCSprite* sprite = nullptr;
    Ref<CCSpriteFrame> original;
    // Four frames at 0.5 s each make CCAnimate's default duration 2 s.
    CCAnimation* walk = CCAnimation::animationWithName("walk", 0.5f);
};

TEST_F(CCAnimateTest, EachFrameShowsForItsShareOfTheDuration) {
    CCAnimate* animate = CCAnimate::actionWithAnimation(walk, false);
    // The duration is the frame count times the delay: 4 × 0.5 = 2.
    EXPECT_FLOAT_EQ(2, animate->duration());
    animate->startWithTarget(sprite);
    const struct {
        ccTime t;
        int frame;
    } steps[] = {{0, 0}, {0.2f, 0}, {0.25f, 1}, {0.6f, 2}, {0.99f, 3}, {1, 3}};
    for (const auto& step : steps) {
        animate->update(step.t);
        EXPECT_EQ(step.frame, shown()) << "t " << step.t;
    }
}

TEST_F(CCAnimateTest, RunToItsEndItRestoresTheFrameShownBefore) {
    // After the starting tick, each 0.6 s step moves t by 0.3: 0, 0.3, 0.6 and 0.9 show frames 0
    // to 3. The last step passes 2 s, so the action ends and restores the original frame, which
    // shown() reports as -1.
    const std::vector<int> seen = runSampling(CCAnimate::actionWithAnimation(walk), [&] { return shown(); },
                                              {0, 0.6f, 0.6f, 0.6f, 0.6f});
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, -1}), seen);
    // The turned, trimmed frame comes back whole.
    EXPECT_TRUE(sprite->isFrameDisplayed(original));
    EXPECT_TRUE(sprite->textureRectRotated());
    EXPECT_EQ(CGSizeMake(12, 10), sprite->contentSize());
    // These numbers fit the offset plus half the size difference: 1 + (12 − 8)/2 = 3 and −1 + (10
    // − 4)/2 = 2.
    EXPECT_EQ(CGPointMake(3, 2), sprite->offsetPositionInPixels());

    // Without restoring, the last frame stays.
    runSampling(CCAnimate::actionWithDuration(1, walk, false), [] { return 0; }, {0, 1, 1});
    EXPECT_EQ(3, shown());
}

TEST_F(CCAnimateTest, ReverseCopyAndEmptyAnimations) {
    CCAnimate* animate = CCAnimate::actionWithDuration(3, walk, false);
    // The reverse keeps the duration and the delay. It holds new frame objects in the opposite
    // order with the same rectangles.
    CCAnimate* reversed = animate->reverse();
    EXPECT_FLOAT_EQ(3, reversed->duration());
    ASSERT_EQ(4u, reversed->animation()->frames().size());
    EXPECT_FLOAT_EQ(0.5f, reversed->animation()->delay());
    EXPECT_NE(walk->frames()[3].get(), reversed->animation()->frames()[0].get());
    EXPECT_EQ(walk->frames()[3]->rect(), reversed->animation()->frames()[0]->rect());
    // At t 0 the reversed action shows what was walk's last frame.
    drive(reversed, {0});
    EXPECT_EQ(3, shown());

    // copy() hands over ownership, so adopt takes it without another retain.
    Ref<CCAnimate> copy = Ref<CCAnimate>::adopt(animate->copy());
    // The copy shares the same animation object rather than copying it.
    EXPECT_EQ(walk, copy->animation());
    EXPECT_FLOAT_EQ(3, copy->duration());

    // An animation without frames changes nothing.
    sprite->setDisplayFrame(original);
    // With no frames there is nothing to index, and every update must leave the display untouched.
    CCAnimate* empty = CCAnimate::actionWithDuration(1, CCAnimation::animation(), false);
    drive(empty, {0, 0.5f, 1});
    EXPECT_TRUE(sprite->isFrameDisplayed(original));

    // A null animation is rejected when the action is made.
    EXPECT_ASSERTION(CCAnimate::actionWithAnimation(nullptr), "Animate: argument Animation must be non-nil");
}

}  // namespace
}  // namespace nimbrel2d::test
