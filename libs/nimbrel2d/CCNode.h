#pragma once

#include <GLES/gl.h>

#include <cstdint>
#include <string>

#include "libs/nimbrel2d/CCCamera.h"
#include "libs/nimbrel2d/CCGrid.h"
#include "libs/nimbrel2d/CCSelectors.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Ref.h"

namespace platform {
class Touch;
}

namespace nimbrel2d {

/// The tag of a node or action that has none; tag look-ups refuse it.
inline constexpr int kCCNodeTagInvalid = -1;

/// Base of everything in the scene graph. Geometry is kept in points and in pixels (pixels = points
/// × the content scale factor); the transforms are built from the pixel values and cached until a
/// geometry setter marks them dirty. Children are owned, sorted by ascending z-order, and children
/// of equal z-order keep the order in which they got it. While the node is not running (outside
/// onEnter ... onExit) what it schedules and runs is registered paused.
class CCAction;

class CCNode : public platform::Object {
public:
    PF_FACTORY(CCNode, node);
    [[nodiscard]] virtual bool init();
    /// "<Class = XXXXXXXX | Tag = n>".
    std::string description() const override;

    // ---- geometry ----
    float rotation() const { return rotation_; }
    virtual void setRotation(float degreesClockwise);
    float scaleX() const { return scaleX_; }
    virtual void setScaleX(float scale);
    float scaleY() const { return scaleY_; }
    virtual void setScaleY(float scale);
    /// Asserts that both scales are equal.
    float scale() const;
    virtual void setScale(float scale);
    CGPoint position() const { return position_; }
    virtual void setPosition(CGPoint position);
    CGPoint positionInPixels() const { return positionInPixels_; }
    virtual void setPositionInPixels(CGPoint position);
    CGPoint anchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(CGPoint anchor);
    CGPoint anchorPointInPixels() const { return anchorPointInPixels_; }
    CGSize contentSize() const { return contentSize_; }
    virtual void setContentSize(CGSize size);
    CGSize contentSizeInPixels() const { return contentSizeInPixels_; }
    virtual void setContentSizeInPixels(CGSize size);
    /// YES: the position names where the anchor lies; NO: where the lower-left corner lies.
    bool isRelativeAnchorPoint() const { return isRelativeAnchorPoint_; }
    virtual void setIsRelativeAnchorPoint(bool relative);
    bool visible() const { return visible_; }
    virtual void setVisible(bool visible);
    /// Depth along z in points (kept in pixels).
    float vertexZ() const;
    virtual void setVertexZ(float z);
    int zOrder() const { return zOrder_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void* userData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    CCGridBase* grid() const { return grid_; }
    void setGrid(CCGridBase* grid) { grid_ = grid; }
    CCNode* parent() const { return parent_; }
    void setParent(CCNode* parent) { parent_ = parent; }
    /// nullptr until the first child is added.
    CCArray* children() const { return children_; }
    bool isRunning() const { return isRunning_; }
    /// Created on first request.
    CCCamera* camera();

    /// The content rectangle's bounds in the parent's space.
    CGRect boundingBox();
    CGRect boundingBoxInPixels();

    // ---- children ----
    /// Asserts a non-nil child without a parent. A running node enters the child at once.
    virtual void addChild(CCNode* child, int z, int tag);
    void addChild(CCNode* child, int z);
    void addChild(CCNode* child);
    /// The first child with the tag, or nullptr.
    CCNode* getChildByTag(int tag) const;
    /// Nothing for nullptr or a node that is not a child.
    virtual void removeChild(CCNode* child, bool cleanup);
    void removeChildByTag(int tag, bool cleanup);
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /// Moves a child behind all siblings of its new z-order; asserts that it is a child.
    virtual void reorderChild(CCNode* child, int z);

    // ---- life cycle ----
    /// Children first, then this node's timers and actions resume and it is running.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    /// This node pauses and stops running, then the children exit.
    virtual void onExit();
    /// Stops actions and timers for good, then the children's.
    virtual void cleanup();

    // ---- drawing ----
    /// Draws this node's own content in its space; nothing here.
    virtual void draw();
    /// Draws the subtree: children with z < 0, this node, the other children.
    virtual void visit();
    /// Applies this node's transform to the current GL matrix.
    virtual void transform();
    /// Applies the ancestors' transforms, the root's first.
    void transformAncestors();

    // ---- transforms and conversions ----
    CGAffineTransform nodeToParentTransform() {
        if (isTransformDirty_) buildTransform();
        return transform_;
    }
    CGAffineTransform parentToNodeTransform();
    /// Kept between calls and built on the parent's when this node's own transform changed or the
    /// parent's world transform did.
    CGAffineTransform nodeToWorldTransform() { return worldTransform(); }
    CGAffineTransform worldToNodeTransform();
    CGPoint convertToNodeSpace(CGPoint worldPoint);
    CGPoint convertToWorldSpace(CGPoint nodePoint);
    /// The same, with node points measured from the anchor point.
    CGPoint convertToNodeSpaceAR(CGPoint worldPoint);
    CGPoint convertToWorldSpaceAR(CGPoint nodePoint);
    /// To the platform view's coordinates.
    CGPoint convertToWindowSpace(CGPoint nodePoint);
    /// Where a touch lies in this node's space: its location in its own view, made a GL point.
    CGPoint convertTouchToNodeSpace(const platform::Touch* touch);
    CGPoint convertTouchToNodeSpaceAR(const platform::Touch* touch);

    // ---- scheduler ----
    /// The per-frame method of scheduleUpdate; a subclass that schedules updates overrides it.
    virtual void update(ccTime dt);
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, ccTime interval);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // ---- actions ----
    /// Starts the action at once; it advances from the next tick while the node runs.
    CCAction* runAction(CCAction* action);
    void stopAllActions();
    void stopAction(CCAction* action);
    void stopActionByTag(int tag);
    CCAction* getActionByTag(int tag);
    unsigned numberOfRunningActions();

    // ---- key-value setting ----
    /// Sets a float property by name (for CCActionTween): "rotation", "scale", "scaleX", "scaleY" and
    /// "vertexZ" here; a subclass adds its own names and passes the rest on. An unknown name raises
    /// "NSUnknownKeyException".
    virtual void setValueForKey(float value, const std::string& key);

protected:
    ~CCNode() override;

    /// What visit draws inside this node's transform: the children with z < 0, this node, the others.
    virtual void visitContent();

    /// Only stores the z-order.
    void _setZOrder(int z) { zOrder_ = z; }

    // Subclasses (sprites, layers, batch nodes) read and write the geometry directly.
    float rotation_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    CGPoint position_;
    CGPoint positionInPixels_;
    // Beside the geometry that sets them: moving or turning a node writes one cache line, not three.
    bool isTransformDirty_ = true;
    bool isInverseDirty_ = true;
    bool isTransformGLDirty_ = true;
    bool isWorldDirty_ = true;  // this node's own transform changed since world_ was built
    bool visible_ = true;
    bool isRelativeAnchorPoint_ = true;
    CGPoint anchorPointInPixels_;
    CGPoint anchorPoint_;
    CGSize contentSize_;
    CGSize contentSizeInPixels_;
    // What building the world transform reads, side by side.
    CCNode* parent_ = nullptr;
    CGAffineTransform transform_;
    CGAffineTransform world_;
    std::uint64_t worldBuild_ = 0;        // which build world_ is
    std::uint64_t parentWorldBuild_ = 0;  // the parent's build world_ was made from (0: no parent)
    std::uint64_t worldCheckedEpoch_ = 0;
    CGAffineTransform inverse_;
    GLfloat transformGL_[16] = {};
    float vertexZ_ = 0;
    platform::Ref<CCCamera> camera_;
    platform::Ref<CCGridBase> grid_;
    int zOrder_ = 0;
    platform::Ref<CCArray> children_;
    int tag_ = kCCNodeTagInvalid;
    void* userData_ = nullptr;
    bool isRunning_ = false;

private:
    /// Bumped by every change of a node's own transform or parent: a world transform checked since
    /// the last bump is still right without looking at the ancestors.
    static inline std::uint64_t transformEpoch_ = 1;
    /// Numbers every world transform built, so a child knows whether its parent's is the one it used.
    static inline std::uint64_t worldBuilds_ = 0;

    const CGAffineTransform& worldTransform() {
        if (worldCheckedEpoch_ != transformEpoch_) checkWorldTransform();
        return world_;
    }
    void checkWorldTransform();
    void buildTransform();
    void insertChild(CCNode* child, int z);
    void detachChild(CCNode* child, bool cleanup);
    void linkParent(CCNode* parent);
    void markTransformDirty();
    void updateAnchorPointInPixels();
};

}  // namespace nimbrel2d
