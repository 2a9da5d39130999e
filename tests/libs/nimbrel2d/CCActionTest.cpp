/*
 * Checks two wrapping actions and the follow action, using recorder actions from the shared test
 * base. Repeat-forever restarts its inner action within the step that ends it. Speed scales each
 * step by a factor that can change mid-run. Follow moves a layer so a child stays centred on
 * screen, clamped to an optional world rectangle.
 */
#include <gtest/gtest.h>

#include "libs/nimbrel2d/CCAction.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

class ActionTest : public ActionTestBase {};

TEST_F(ActionTest, RepeatForeverRestartsAtTheStartInTheSameStep) {
    auto forever = Ref<CCRepeatForever>(CCRepeatForever::actionWithAction(rec("r", 1)));
    forever->startWithTarget(node);
    // The third step takes the 1 s inner action to 1.2 s, so it logs 1, restarts and logs 0 in
    // that same step. The 0.2 s overshoot is dropped, since the next 0.5 s step logs 0.5.
    for (ccTime dt : {0.1f, 0.5f, 0.7f, 0.5f}) forever->step(dt);
    EXPECT_EQ((Log{"r start", "r 0", "r 0.5", "r 1", "r start", "r 0", "r 0.5"}), log);
    EXPECT_FALSE(forever->isDone());

    auto speed = Ref<CCSpeed>(CCSpeed::actionWithAction(rec("s", 2), 2));
    log.clear();
    speed->startWithTarget(node);
    speed->step(0);
    // At speed 2 this 0.5 s step becomes 1 s of the 2 s action, logging 0.5. At speed 1 the next
    // 0.5 s step brings it to 1.5 s, logging 0.75.
    speed->step(0.5f);
    speed->setSpeed(1);
    speed->step(0.5f);
    EXPECT_EQ((Log{"s start", "s 0", "s 0.5", "s 0.75"}), log);
    EXPECT_FALSE(speed->isDone());
}

TEST_F(ActionTest, FollowKeepsTheNodeCentredWithinTheWorld) {
    CCDirector::sharedDirector()->reshapeProjection({1024, 768});
    CCNode* layer = CCNode::node();
    CCNode* hero = CCNode::node();
    layer->addChild(hero);
    layer->onEnter();

    CCFollow* free = CCFollow::actionWithTarget(hero);
    free->startWithTarget(layer);
    hero->setPosition({100, 50});
    free->step(0);
    // With no world, the layer goes to half the 1024 x 768 screen minus the hero's position: (512
    // - 100, 384 - 50) = (412, 334).
    EXPECT_EQ((CGPoint{412, 334}), layer->position());
    EXPECT_FALSE(free->isDone());

    struct Case {
        CGRect world;
        CGPoint hero, layer;
    };
    // Each axis is clamped between screen size minus world size and 0. The 2048-wide world's right
    // edge gives 1024 - 2048 = -1024. A world narrower than the screen is centred across at (1024
    // - 512) / 2 = 256.
    const Case cases[] = {
        {{0, 0, 2048, 768}, {100, 50}, {0, 0}},           // clamped at the left edge
        {{0, 0, 2048, 768}, {2000, 400}, {-1024, 0}},     // and at the right edge
        {{0, 0, 2048, 1536}, {1024, 768}, {-512, -384}},  // free in the middle
        {{0, 0, 512, 384}, {300, 300}, {7, 7}},           // smaller than the screen: nothing moves
        {{0, 0, 512, 1536}, {100, 1000}, {256, -616}},    // narrower only: centred across, free along
    };
    for (const Case& c : cases) {
        CCFollow* bounded = CCFollow::actionWithTarget(hero, c.world);
        bounded->startWithTarget(layer);
        // The layer starts at (7, 7), so a case that moves nothing shows as that position.
        layer->setPosition({7, 7});
        hero->setPosition(c.hero);
        bounded->step(0);
        EXPECT_EQ(c.layer, layer->position()) << c.world.size.width << "x" << c.world.size.height;
    }

    // A copy follows the same node within the same world.
    CCFollow* bounded = CCFollow::actionWithTarget(hero, {0, 0, 2048, 768});
    bounded->setTag(8);
    auto copy = Ref<CCFollow>::adopt(bounded->copy());
    EXPECT_EQ(8, copy->tag());
    EXPECT_TRUE(copy->boundarySet());
    copy->startWithTarget(layer);
    hero->setPosition({2000, 400});
    copy->step(0);
    EXPECT_EQ((CGPoint{-1024, 0}), layer->position());

    // Following nothing is done at once.
    CCFollow* nothing = CCFollow::actionWithTarget(nullptr);
    nothing->startWithTarget(layer);
    nothing->step(0);
    EXPECT_TRUE(nothing->isDone());

    layer->onExit();
    EXPECT_TRUE(copy->isDone());
    copy->stop();
    EXPECT_EQ(nullptr, copy->target());
}

}  // namespace
}  // namespace nimbrel2d::test
