/*
 * Parallax node. Each child added through the four-argument addChild gets an entry in
 * parallaxArray_ holding its ratio, offset and child. visit sums the positions of this node and
 * its ancestors and, whenever that sum changed since last applied, repositions every entry's child
 * before drawing. Adding an entry resets lastPosition_ so the next visit places all children.
 */
#include "libs/nimbrel2d/CCParallaxNode.h"

#include <algorithm>

#include "platform/foundation/Assert.h"

namespace nimbrel2d {

bool CCParallaxNode::init() {
    if (!CCNode::init()) return false;
    parallaxArray_.reserve(5);
    lastPosition_.reset();
    return true;
}

void CCParallaxNode::addChild(CCNode* child, int z, CGPoint ratio, CGPoint offset) {
    PF_ASSERT(child != nullptr, "Argument must be non-nil");
    // The base refuses a child that has a parent: the entry is made only for a child that came.
    CCNode::addChild(child, z, child->tag());
    platform::Ref<CGPointObject> entry = CGPointObject::pointWithCGPoint(ratio, offset);
    entry->setChild(child);
    parallaxArray_.push_back(entry);
    child->setPosition({ratio.x * position_.x + offset.x, ratio.y * position_.y + offset.y});
    // Placed with the others at the next visit, even when the node has not moved.
    lastPosition_.reset();
}

// This overload only asserts and never adds the child.
void CCParallaxNode::addChild(CCNode*, int, int) {
    PF_ASSERT(false, "ParallaxNode: use addChild:z:parallaxRatio:positionOffset instead");
}

void CCParallaxNode::removeChild(CCNode* child, bool cleanup) {
    const auto entry =
        std::find_if(parallaxArray_.begin(), parallaxArray_.end(),
                     [&](const platform::Ref<CGPointObject>& e) { return e->child() == child; });
    // An unknown child has no entry here, and the base call then ignores it.
    if (entry != parallaxArray_.end()) parallaxArray_.erase(entry);
    CCNode::removeChild(child, cleanup);
}

void CCParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    parallaxArray_.clear();
    CCNode::removeAllChildrenWithCleanup(cleanup);
}

CGPoint CCParallaxNode::absolutePosition() const {
    CGPoint sum = position_;
    // Only the raw positions are summed; scale, rotation and anchors of ancestors are not
    // included.
    for (const CCNode* ancestor = parent_; ancestor; ancestor = ancestor->parent())
        sum = {sum.x + ancestor->position().x, sum.y + ancestor->position().y};
    return sum;
}

void CCParallaxNode::visit() {
    const CGPoint pos = absolutePosition();
    if (!lastPosition_ || !(*lastPosition_ == pos)) {
        for (const platform::Ref<CGPointObject>& entry : parallaxArray_) {
            const CGPoint ratio = entry->ratio(), offset = entry->offset();
            // The child is offset against the node's own movement. Example: absolute position
            // (100, 0), ratio (0.5, 1), offset (0, 0) put the child at x = -50, so it lands at 50
            // and moves half as far as the node.
            entry->child()->setPosition(
                {pos.x * ratio.x - pos.x + offset.x, pos.y * ratio.y - pos.y + offset.y});
        }
        lastPosition_ = pos;
    }
    CCNode::visit();
}

}  // namespace nimbrel2d
