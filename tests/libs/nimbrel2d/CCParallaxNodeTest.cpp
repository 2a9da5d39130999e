// The parallax node: its children placed by ratio and offset as it moves, the refused additions, and
// every way a child can leave it, after which it moves and draws without touching the child.
#include <gtest/gtest.h>

#include <functional>

#include "libs/nimbrel2d/CCParallaxNode.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/libs/nimbrel2d/DrawStateFixture.h"
#include "tests/support/Expect.h"

namespace nimbrel2d {
namespace {

using ParallaxNodeTest = test::DrawStateTest;

// The node at (50, 0) inside a parent at (50, 0) has an absolute position of (100, 0). When added,
// a child is placed from the node's own position: 50 × 0.5 + 10 = 35, and y 0 + 20 = 20.
TEST_F(ParallaxNodeTest, ChildrenMoveByTheirRatioFromTheirOffset) {
    // The node sits at (50, 0) in a parent at (50, 0): its absolute position is (100, 0).
    CCNode* root = CCNode::node();
    root->setPosition({50, 0});
    CCParallaxNode* parallax = CCParallaxNode::node();
    parallax->setPosition({50, 0});
    root->addChild(parallax);
    CCNode* half = CCNode::node();
    CCNode* still = CCNode::node();
    parallax->addChild(half, 0, {0.5f, 0}, {10, 20});
    parallax->addChild(still, 1, {0, 0}, {5, 5});
    EXPECT_EQ(CGPointMake(35, 20), half->position()) << "placed by the node's own position when added";

    const struct {
        CGPoint parentAt;
        CGPoint half, still;
    } steps[] = {
        {{50, 0}, {-40, 20}, {-95, 5}},
        {{150, 0}, {-90, 20}, {-195, 5}},  // the node at (200, 0): half as far, the other kept on screen
    };
    // A draw sets each child to -absolute + absolute × ratio + offset. At absolute (100, 0) the
    // half-ratio child lands at -100 + 50 + 10 = -40 and the still one at -100 + 5 = -95. At (200,
    // 0) they land at -90 and -195.
    for (const auto& s : steps) {
        root->setPosition(s.parentAt);
        root->visit();
        EXPECT_EQ(s.half, half->position());
        EXPECT_EQ(s.still, still->position());
    }
    // One entry per child, kept apart from the children array.
    EXPECT_EQ(2u, parallax->parallaxArray().size());
}

TEST_F(ParallaxNodeTest, TheExampleOfARootLevelNode) {
    CCParallaxNode* parallax = CCParallaxNode::node();
    parallax->setPosition({100, 0});
    CCNode* child = CCNode::node();
    parallax->addChild(child, 0, {0.5f, 0}, {10, 20});
    // At add time: 100 × 0.5 + 10 = 60. After a draw: -100 + 50 + 10 = -40. Moved to 200: -200 +
    // 100 + 10 = -90.
    EXPECT_EQ(CGPointMake(60, 20), child->position());
    parallax->visit();
    EXPECT_EQ(CGPointMake(-40, 20), child->position());
    parallax->setPosition({200, 0});
    parallax->visit();
    EXPECT_EQ(CGPointMake(-90, 20), child->position());
}

TEST_F(ParallaxNodeTest, AChildAddedLaterIsPlacedAtTheNextDrawThoughTheNodeStayed) {
    CCParallaxNode* parallax = CCParallaxNode::node();
    parallax->setPosition({100, 0});
    parallax->visit();
    CCNode* late = CCNode::node();
    parallax->addChild(late, 0, {0.5f, 0}, {10, 20});
    // When added it would stand at (60, 20). This draw must correct it even though the node's
    // position has not changed since the previous draw.
    parallax->visit();
    EXPECT_EQ(CGPointMake(-40, 20), late->position());
}

TEST_F(ParallaxNodeTest, AChildComesOnlyWithItsRatioAndOffset) {
    CCParallaxNode* parallax = CCParallaxNode::node();
    const char* const refusal = "ParallaxNode: use addChild:z:parallaxRatio:positionOffset instead";
    EXPECT_ASSERTION(parallax->addChild(CCNode::node(), 0, 3), refusal);
    EXPECT_ASSERTION(parallax->addChild(CCNode::node()), refusal);
    EXPECT_ASSERTION(parallax->addChild(nullptr, 0, {1, 1}, {0, 0}), "Argument must be non-nil");
    CCNode* taken = CCNode::node();
    CCNode::node()->addChild(taken);
    EXPECT_ASSERTION(parallax->addChild(taken, 0, {1, 1}, {0, 0}),
                     "child already added. It can't be added again");
    // None of the refused calls left an entry or a child, and children() is still null.
    EXPECT_TRUE(parallax->parallaxArray().empty());
    EXPECT_EQ(nullptr, parallax->children());

    CCNode* tagged = CCNode::node();
    tagged->setTag(7);
    parallax->addChild(tagged, 2, {1, 1}, {0, 0});
    // The ratio-and-offset form of addChild keeps the tag the child already had, and it takes the
    // z given.
    EXPECT_EQ(tagged, parallax->getChildByTag(7)) << "its own tag";
    EXPECT_EQ(2, tagged->zOrder());
}

TEST_F(ParallaxNodeTest, AChildLeavingAnyWayTakesItsEntryWithIt) {
    const struct {
        const char* name;
        std::function<void(CCParallaxNode*, CCNode*)> remove;
    } ways[] = {
        {"removeChild", [](CCParallaxNode* p, CCNode* c) { p->removeChild(c, true); }},
        {"by tag", [](CCParallaxNode* p, CCNode*) { p->removeChildByTag(1, true); }},
        {"from its parent", [](CCParallaxNode*, CCNode* c) { c->removeFromParentAndCleanup(false); }},
        {"all children", [](CCParallaxNode* p, CCNode*) { p->removeAllChildrenWithCleanup(true); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        platform::Ref<CCParallaxNode> parallax = CCParallaxNode::node();
        CCNode* leaving = nullptr;
        CCNode* staying = nullptr;
        {
            // Held by the parallax node alone: leaving frees it.
            platform::AutoreleasePool pool;
            // When this pool drains at the end of the block, the parallax node alone holds both
            // children.
            leaving = CCNode::node();
            leaving->setTag(1);
            staying = CCNode::node();
            parallax->addChild(leaving, 0, {0.5f, 0.5f}, {0, 0});
            parallax->addChild(staying, 0, {2, 2}, {0, 0});
        }
        way.remove(parallax.get(), leaving);
        // Only "all children" empties the node; every other way leaves the staying child.
        const bool allGone = parallax->children()->count() == 0;
        EXPECT_EQ(allGone ? 0u : 1u, parallax->parallaxArray().size());
        // Moved and drawn: the sanitizer would report a touch of the freed child.
        parallax->setPosition({30, 40});
        parallax->visit();
        if (!allGone) {
            // Ratio (2, 2) with no offset at (30, 40): -30 + 60 = 30, and -40 + 80 = 40.
            EXPECT_EQ(CGPointMake(30, 40), staying->position());
        }
    }
}

}  // namespace
}  // namespace nimbrel2d
