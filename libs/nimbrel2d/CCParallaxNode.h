#pragma once

#include <optional>
#include <vector>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CGPointObject.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// Layered scrolling: each child moves by its own ratio of the node's absolute position (the sum of
/// its own and its ancestors' positions), from its own offset. A child of ratio (1, 1) moves with
/// the node, one of (0, 0) keeps its place on the screen, 0.5 moves at half the node's speed. The
/// children are placed again, before drawing, whenever that position has changed or a child came.
class CCParallaxNode : public CCNode {
public:
    PF_FACTORY(CCParallaxNode, node);
    [[nodiscard]] bool init() override;

    /// Adds a child (with its own tag) that moves by `ratio`, from `offset`.
    void addChild(CCNode* child, int z, CGPoint ratio, CGPoint offset);
    /// Refused: a child needs its ratio and offset.
    void addChild(CCNode* child, int z, int tag) override;
    using CCNode::addChild;
    /// Every way a child leaves comes through these two, so no entry outlives its child here.
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit() override;

    /// One entry per child, in the order they were added.
    const std::vector<platform::Ref<CGPointObject>>& parallaxArray() const { return parallaxArray_; }

protected:
    ~CCParallaxNode() override = default;

private:
    CGPoint absolutePosition() const;

    std::vector<platform::Ref<CGPointObject>> parallaxArray_;
    /// The absolute position the children were last placed for; none until they must be placed.
    std::optional<CGPoint> lastPosition_;
};

}  // namespace nimbrel2d
