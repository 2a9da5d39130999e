/*
 * Implements the scene-graph node. Geometry setters keep the point and pixel values in step and
 * call markTransformDirty; each transform (to parent, its inverse, the GL matrix and to world) is
 * rebuilt lazily from pixel values when next read. Children sit in a z-sorted array that addChild,
 * reorderChild and the removals keep sorted, along with each child's parent_ link. The life-cycle
 * calls walk that array through forEachChild, so callbacks may change it. visit draws the subtree
 * inside a pushed GL matrix, and scheduling and actions go to the shared scheduler and action
 * manager with this node as target, paused while the node is not running.
 */
#include "libs/nimbrel2d/CCNode.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "libs/nimbrel2d/Support/TransformUtils.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/Touch.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d {

using platform::Ref;

namespace {

// addChild only inserts CCNode pointers, which this cast relies on.
CCNode* childAt(const CCArray* children, unsigned index) {
    return static_cast<CCNode*>(children->objectAtIndex(index));
}

/// Calls f on each child in array order while the calls may add or remove children: the count is
/// read again every step and the walk goes on after the current child wherever it now is.
template <class F>
void forEachChild(CCArray* children, F f) {
    if (!children) return;
    for (unsigned i = 0; i < children->count();) {
        // The Ref keeps the child alive through f even if f removes it from the array.
        Ref<CCNode> child = childAt(children, i);
        f(child.get());
        // Usually the child is still where it was: search the array only when the call moved it.
        const bool unmoved = i < children->count() && childAt(children, i) == child;
        const unsigned now = unmoved ? i : children->indexOfObject(child);
        // Example: if f removes the child at 2, slot 2 now holds the next child, the old one is
        // not found, and i stays 2, so that next child is still visited. If f inserts a sibling
        // before it, the child is found at 3 and the walk resumes at 4.
        i = now == ccArrayNotFound ? i : now + 1;
    }
}

}  // namespace

bool CCNode::init() {
    isRunning_ = false;
    rotation_ = 0;
    scaleX_ = scaleY_ = 1;
    position_ = positionInPixels_ = CGPointZero;
    anchorPointInPixels_ = anchorPoint_ = CGPointZero;
    contentSize_ = contentSizeInPixels_ = CGSizeZero;
    isRelativeAnchorPoint_ = true;
    markTransformDirty();
    vertexZ_ = 0;
    grid_ = nullptr;
    visible_ = true;
    tag_ = kCCNodeTagInvalid;
    zOrder_ = 0;
    camera_ = nullptr;
    children_ = nullptr;
    parent_ = nullptr;
    userData_ = nullptr;
    return true;
}

CCNode::~CCNode() {
    if (children_) {
        // Children are reference counted and may outlive this node, so their parent_ links are
        // cleared before the array is released.
        for (platform::Object* child : *children_) static_cast<CCNode*>(child)->linkParent(nullptr);
    }
}

std::string CCNode::description() const {
    // The address is cut to its low 32 bits to fit %08X.
    return platform::format("<%s = %08X | Tag = %i>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), tag_);
}

// ---- geometry ----

void CCNode::markTransformDirty() {
    isTransformDirty_ = isInverseDirty_ = isTransformGLDirty_ = isWorldDirty_ = true;
    // The global epoch bump makes every node re-check its world transform on the next read,
    // because descendants' world transforms are built on this one.
    ++transformEpoch_;
}

void CCNode::linkParent(CCNode* parent) {
    parent_ = parent;
    // A new parent leaves the node's own transform alone, so only the epoch is bumped;
    // checkWorldTransform then sees a different parent build number (or 0 with no parent) and
    // rebuilds.
    ++transformEpoch_;
}

void CCNode::updateAnchorPointInPixels() {
    // Example: content 200×100 pixels with anchor (0.5, 0.5) gives (100, 50).
    anchorPointInPixels_ = {contentSizeInPixels_.width * anchorPoint_.x,
                            contentSizeInPixels_.height * anchorPoint_.y};
}

void CCNode::setRotation(float degreesClockwise) {
    rotation_ = degreesClockwise;
    markTransformDirty();
}

void CCNode::setScaleX(float scale) {
    scaleX_ = scale;
    markTransformDirty();
}

void CCNode::setScaleY(float scale) {
    scaleY_ = scale;
    markTransformDirty();
}

float CCNode::scale() const {
    PF_ASSERT(scaleX_ == scaleY_, "CCNode#scale. ScaleX != ScaleY. Don't know which one to return");
    return scaleX_;
}

void CCNode::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    markTransformDirty();
}

void CCNode::setPosition(CGPoint position) {
    position_ = position;
    // Example: with a content scale factor of 2, (10, 20) in points becomes (20, 40) in pixels,
    // which the transforms use.
    positionInPixels_ = CC_CONTENT_SCALE_FACTOR() == 1 ? position : CC_POINT_POINTS_TO_PIXELS(position);
    markTransformDirty();
}

void CCNode::setPositionInPixels(CGPoint position) {
    positionInPixels_ = position;
    position_ = CC_CONTENT_SCALE_FACTOR() == 1 ? position : CC_POINT_PIXELS_TO_POINTS(position);
    markTransformDirty();
}

void CCNode::setAnchorPoint(CGPoint anchor) {
    // Setting the same anchor leaves the caches and the epoch untouched.
    if (anchor == anchorPoint_) return;
    anchorPoint_ = anchor;
    updateAnchorPointInPixels();
    markTransformDirty();
}

void CCNode::setContentSize(CGSize size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    contentSizeInPixels_ = CC_CONTENT_SCALE_FACTOR() == 1 ? size : CC_SIZE_POINTS_TO_PIXELS(size);
    updateAnchorPointInPixels();
    markTransformDirty();
}

void CCNode::setContentSizeInPixels(CGSize size) {
    if (size == contentSizeInPixels_) return;
    contentSizeInPixels_ = size;
    contentSize_ = CC_CONTENT_SCALE_FACTOR() == 1 ? size : CC_SIZE_PIXELS_TO_POINTS(size);
    updateAnchorPointInPixels();
    markTransformDirty();
}

void CCNode::setIsRelativeAnchorPoint(bool relative) {
    isRelativeAnchorPoint_ = relative;
    markTransformDirty();
}

// Visibility enters no transform, so nothing is marked dirty.
void CCNode::setVisible(bool visible) { visible_ = visible; }

// With a factor of 2, setVertexZ(5) stores 10 and vertexZ() gives 5 back.
void CCNode::setVertexZ(float z) { vertexZ_ = z * CC_CONTENT_SCALE_FACTOR(); }

float CCNode::vertexZ() const { return vertexZ_ / CC_CONTENT_SCALE_FACTOR(); }

CCCamera* CCNode::camera() {
    // transform() only places a camera that exists, so the first request here is what turns camera
    // placement on.
    if (!camera_) {
        camera_ = Ref<CCCamera>::adopt(new CCCamera);
        camera_->init();
    }
    return camera_;
}

CGRect CCNode::boundingBoxInPixels() {
    const CGRect rect{CGPointZero, contentSizeInPixels_};
    // The content rectangle at the origin, in pixels, mapped into the parent's space; the result
    // is the upright rectangle enclosing the mapped corners, so a rotated node's box is larger
    // than its content.
    return CGRectApplyAffineTransform(rect, nodeToParentTransform());
}

CGRect CCNode::boundingBox() { return CC_RECT_PIXELS_TO_POINTS(boundingBoxInPixels()); }

// ---- children ----

void CCNode::addChild(CCNode* child, int z, int tag) {
    PF_ASSERT(child, "Argument must be non-nil");
    PF_ASSERT(!child->parent_, "child already added. It can't be added again");
    // The array is made lazily, which is why children() can be nullptr.
    if (!children_) children_ = CCArray::arrayWithCapacity(4);
    insertChild(child, z);
    child->tag_ = tag;
    child->linkParent(this);
    // A child added to a running node gets both entry calls at once; otherwise it enters later
    // through this node's own onEnter.
    if (isRunning_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void CCNode::addChild(CCNode* child, int z) {
    PF_ASSERT(child, "Argument must be non-nil");
    addChild(child, z, child->tag_);
}

void CCNode::addChild(CCNode* child) {
    PF_ASSERT(child, "Argument must be non-nil");
    // The child's current z-order and tag are reused.
    addChild(child, child->zOrder_, child->tag_);
}

void CCNode::insertChild(CCNode* child, int z) {
    const unsigned count = children_->count();
    // Fast path: an empty array, or a z not below the last child's, appends. Otherwise the child
    // goes before the first greater z, so equal z-orders keep insertion order. Example: z-orders
    // [0, 1, 1, 2] with z = 1 insert at index 3, after both 1s.
    if (count == 0 || childAt(children_, count - 1)->zOrder_ <= z) {
        children_->addObject(child);
    } else {
        for (unsigned i = 0; i < count; ++i) {
            if (childAt(children_, i)->zOrder_ > z) {
                children_->insertObject(child, i);
                break;
            }
        }
    }
    child->_setZOrder(z);
}

void CCNode::reorderChild(CCNode* child, int z) {
    PF_ASSERT(child, "Child must be non-nil");
    // A stranger would end up in this node's array without becoming its child.
    PF_ASSERT(child->parent_ == this, "Child must be a child of this node");
    // Held across the removal and re-insertion so that dropping the child from the array cannot
    // free it in between.
    Ref<CCNode> keep(child);
    children_->removeObject(child);
    insertChild(child, z);
}

CCNode* CCNode::getChildByTag(int tag) const {
    PF_ASSERT(tag != kCCNodeTagInvalid, "Invalid tag");
    if (!children_) return nullptr;
    for (platform::Object* child : *children_) {
        if (static_cast<CCNode*>(child)->tag_ == tag) return static_cast<CCNode*>(child);
    }
    return nullptr;
}

void CCNode::removeChild(CCNode* child, bool cleanup) {
    // nullptr, a node with no children and a stranger are all ignored; containsObject is a linear
    // search.
    if (!child || !children_ || !children_->containsObject(child)) return;
    detachChild(child, cleanup);
}

void CCNode::removeChildByTag(int tag, bool cleanup) {
    PF_ASSERT(tag != kCCNodeTagInvalid, "Invalid tag");
    if (CCNode* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void CCNode::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void CCNode::detachChild(CCNode* child, bool cleanup) {
    // Order matters: the child exits while still linked and listed, is cleaned up, is unlinked,
    // and only then leaves the array, with keep holding it to the end.
    Ref<CCNode> keep(child);
    if (isRunning_) child->onExit();
    if (cleanup) child->cleanup();
    child->linkParent(nullptr);
    children_->removeObject(child);
}

void CCNode::removeAllChildrenWithCleanup(bool cleanup) {
    if (!children_) return;
    forEachChild(children_, [&](CCNode* child) {
        // An entry whose parent is no longer this node gets no exit or cleanup, but is still
        // dropped from the array below.
        if (child->parent_ != this) return;
        if (isRunning_) child->onExit();
        if (cleanup) child->cleanup();
        child->linkParent(nullptr);
    });
    // The array is emptied only after the walk, so forEachChild sees every child.
    children_->removeAllObjects();
}

// ---- life cycle ----

void CCNode::onEnter() {
    // Children enter before this node resumes its timers and actions and is marked running.
    forEachChild(children_, [](CCNode* child) { child->onEnter(); });
    resumeSchedulerAndActions();
    isRunning_ = true;
}

void CCNode::onEnterTransitionDidFinish() {
    forEachChild(children_, [](CCNode* child) { child->onEnterTransitionDidFinish(); });
}

void CCNode::onExit() {
    // This node pauses and stops running before its children exit, the reverse of onEnter's order.
    pauseSchedulerAndActions();
    isRunning_ = false;
    forEachChild(children_, [](CCNode* child) { child->onExit(); });
}

void CCNode::cleanup() {
    // Unlike onExit, this unregisters the actions and timers instead of pausing them.
    stopAllActions();
    unscheduleAllSelectors();
    forEachChild(children_, [](CCNode* child) { child->cleanup(); });
}

// ---- drawing ----

void CCNode::draw() {}

void CCNode::visit() {
    // An invisible node skips its whole subtree, children included.
    if (!visible_) return;
    // The push/pop pair keeps this node's transform from reaching the siblings drawn after it.
    glPushMatrix();
    const bool gridActive = grid_ && grid_->active();
    // With an active grid, its beforeDraw runs first and the ancestors' transforms are applied
    // again before this node's own; afterDraw receives this node once the content is drawn.
    if (gridActive) {
        grid_->beforeDraw();
        transformAncestors();
    }
    transform();
    visitContent();
    if (gridActive) grid_->afterDraw(this);
    glPopMatrix();
}

void CCNode::visitContent() {
    if (!children_) return draw();
    // The local reference holds the array for the walk, and the count is read again every step.
    Ref<CCArray> children = children_;
    unsigned i = 0;
    // Sorted by z, so negative z-orders come first and i carries on where this loop stopped.
    // Example: z-orders [-2, -1, 0, 3] visit -2 and -1, draw this node, then visit 0 and 3.
    for (; i < children->count() && childAt(children, i)->zOrder_ < 0; ++i) childAt(children, i)->visit();
    draw();
    for (; i < children->count(); ++i) childAt(children, i)->visit();
}

void CCNode::transform() {
    // The 4×4 GL matrix is recomputed from the affine transform only after a geometry change.
    if (isTransformGLDirty_) {
        CGAffineToGL(nodeToParentTransform(), transformGL_);
        isTransformGLDirty_ = false;
    }
    glMultMatrixf(transformGL_);
    // vertexZ_ is already in pixels, like the matrix.
    if (vertexZ_ != 0) glTranslatef(0, 0, vertexZ_);
    // The camera is skipped while a grid is active; otherwise it pivots about the anchor by
    // translating there, locating, and translating back.
    if (camera_ && !(grid_ && grid_->active())) {
        const bool translate = anchorPointInPixels_ != CGPointZero;
        if (translate) glTranslatef(anchorPointInPixels_.x, anchorPointInPixels_.y, 0);
        camera_->locate();
        if (translate) glTranslatef(-anchorPointInPixels_.x, -anchorPointInPixels_.y, 0);
    }
}

void CCNode::transformAncestors() {
    if (!parent_) return;
    // Recursion reaches the root first, so transforms apply from the root down to the parent.
    parent_->transformAncestors();
    parent_->transform();
}

// ---- transforms and conversions ----

void CCNode::buildTransform() {
    // Scale, then rotate (clockwise degrees), about the anchor point, which lands on the position
    // (or, with a non-relative anchor, the lower-left corner does).
    float cosine = 1, sine = 0;
    // Degrees are clockwise and the math is counterclockwise, hence the negated angle; at zero
    // rotation the trig calls are skipped.
    if (rotation_ != 0) {
        const float angle = -CC_DEGREES_TO_RADIANS(rotation_);
        cosine = std::cos(angle);
        sine = std::sin(angle);
    }
    const CGPoint anchor = anchorPointInPixels_;
    // With a non-relative anchor the position names the lower-left corner, so the anchor must land
    // at position plus anchor.
    const CGPoint origin = isRelativeAnchorPoint_
                               ? positionInPixels_
                               : CGPointMake(positionInPixels_.x + anchor.x, positionInPixels_.y + anchor.y);
    const float a = cosine * scaleX_, b = sine * scaleX_, c = -sine * scaleY_, d = cosine * scaleY_;
    // The translation makes the anchor land on origin. Example: rotation 90, scale 1, anchor (10,
    // 20), position (100, 100) give a≈0, b=-1, c=1, d≈0, tx = 100 - 20 = 80 and ty = 100 + 10 =
    // 110. The anchor then maps to (20 + 80, -10 + 110) = (100, 100).
    transform_ = {
        a, b, c, d, origin.x - (a * anchor.x + c * anchor.y), origin.y - (b * anchor.x + d * anchor.y)};
    isTransformDirty_ = false;
}

CGAffineTransform CCNode::parentToNodeTransform() {
    if (isInverseDirty_) {
        // Cached until the next geometry change marks it dirty.
        inverse_ = CGAffineTransformInvert(nodeToParentTransform());
        isInverseDirty_ = false;
    }
    return inverse_;
}

void CCNode::checkWorldTransform() {
    // The parent is checked first; it is then current for the rest of the epoch, so checking a
    // whole tree top-down looks one level up per node.
    const std::uint64_t parentBuild = parent_ ? (parent_->worldTransform(), parent_->worldBuild_) : 0;
    // Example: when only the parent moved, the parent gets a new build number and each child sees
    // the mismatch and rebuilds; a sibling's move rebuilds only that sibling.
    if (isWorldDirty_ || parentBuild != parentWorldBuild_) {
        // CGAffineTransformConcat applies this node's transform first, then the parent's world
        // transform.
        world_ = parent_ ? CGAffineTransformConcat(nodeToParentTransform(), parent_->world_)
                         : nodeToParentTransform();
        // A single counter shared by every node keeps build numbers unique, so a different parent
        // always shows a different number.
        worldBuild_ = ++worldBuilds_;
        parentWorldBuild_ = parentBuild;
        isWorldDirty_ = false;
    }
    // Until some node changes, worldTransform returns world_ without walking up.
    worldCheckedEpoch_ = transformEpoch_;
}

// Inverted on every call, not cached.
CGAffineTransform CCNode::worldToNodeTransform() { return CGAffineTransformInvert(nodeToWorldTransform()); }

CGPoint CCNode::convertToNodeSpace(CGPoint worldPoint) {
    // Transforms work in pixels, so points are scaled to pixels first and back afterwards; at
    // factor 1 the scaling is skipped.
    if (CC_CONTENT_SCALE_FACTOR() == 1)
        return CGPointApplyAffineTransform(worldPoint, worldToNodeTransform());
    return CC_POINT_PIXELS_TO_POINTS(
        CGPointApplyAffineTransform(CC_POINT_POINTS_TO_PIXELS(worldPoint), worldToNodeTransform()));
}

CGPoint CCNode::convertToWorldSpace(CGPoint nodePoint) {
    if (CC_CONTENT_SCALE_FACTOR() == 1) return CGPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
    return CC_POINT_PIXELS_TO_POINTS(
        CGPointApplyAffineTransform(CC_POINT_POINTS_TO_PIXELS(nodePoint), nodeToWorldTransform()));
}

CGPoint CCNode::convertToNodeSpaceAR(CGPoint worldPoint) {
    const CGPoint nodePoint = convertToNodeSpace(worldPoint);
    // Example: content 100×50 points with anchor (0.5, 0.5) makes the node's centre come out as
    // (0, 0).
    const CGPoint anchor = CC_POINT_PIXELS_TO_POINTS(anchorPointInPixels_);
    return {nodePoint.x - anchor.x, nodePoint.y - anchor.y};
}

CGPoint CCNode::convertToWorldSpaceAR(CGPoint nodePoint) {
    const CGPoint anchor = CC_POINT_PIXELS_TO_POINTS(anchorPointInPixels_);
    return convertToWorldSpace({nodePoint.x + anchor.x, nodePoint.y + anchor.y});
}

CGPoint CCNode::convertToWindowSpace(CGPoint nodePoint) {
    return CCDirector::sharedDirector()->convertToUI(convertToWorldSpace(nodePoint));
}

namespace {
CGPoint touchLocationInGL(const platform::Touch* touch) {
    // The touch's location in its own view, turned into GL coordinates by the director.
    return CCDirector::sharedDirector()->convertToGL(touch->locationInView(touch->view()));
}
}  // namespace

CGPoint CCNode::convertTouchToNodeSpace(const platform::Touch* touch) {
    return convertToNodeSpace(touchLocationInGL(touch));
}

CGPoint CCNode::convertTouchToNodeSpaceAR(const platform::Touch* touch) {
    return convertToNodeSpaceAR(touchLocationInGL(touch));
}

// ---- scheduler ----

void CCNode::update(ccTime) {}

void CCNode::schedule(SEL_SCHEDULE selector) { schedule(selector, 0); }

void CCNode::schedule(SEL_SCHEDULE selector, ccTime interval) {
    PF_ASSERT(selector, "Argument must be non-nil");
    PF_ASSERT(interval >= 0, "Arguemnt must be positive");
    // The last argument registers the timer paused while the node is not running; onEnter's
    // resumeSchedulerAndActions unpauses it.
    CCScheduler::sharedScheduler()->scheduleSelector(selector, this, interval, !isRunning_);
}

void CCNode::unschedule(SEL_SCHEDULE selector) {
    // A nullptr selector is ignored.
    if (!selector) return;
    CCScheduler::sharedScheduler()->unscheduleSelector(selector, this);
}

void CCNode::unscheduleAllSelectors() {
    CCScheduler::sharedScheduler()->unscheduleAllSelectorsForTarget(this);
}

void CCNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void CCNode::scheduleUpdateWithPriority(int priority) {
    // Registers update as the per-frame call, paused while the node is not running.
    CCScheduler::sharedScheduler()->scheduleUpdateForTarget(this, priority, !isRunning_,
                                                            schedule_selector(CCNode::update));
}

void CCNode::unscheduleUpdate() { CCScheduler::sharedScheduler()->unscheduleUpdateForTarget(this); }

void CCNode::pauseSchedulerAndActions() {
    CCScheduler::sharedScheduler()->pauseTarget(this);
    CCActionManager::sharedManager()->pauseTarget(this);
}

void CCNode::resumeSchedulerAndActions() {
    CCScheduler::sharedScheduler()->resumeTarget(this);
    CCActionManager::sharedManager()->resumeTarget(this);
}

// ---- actions ----

CCAction* CCNode::runAction(CCAction* action) {
    PF_ASSERT(action, "Argument must be non-nil");
    // Registered paused when the node is not running; the action is returned for chaining.
    CCActionManager::sharedManager()->addAction(action, this, !isRunning_);
    return action;
}

void CCNode::stopAllActions() { CCActionManager::sharedManager()->removeAllActionsFromTarget(this); }

void CCNode::stopAction(CCAction* action) { CCActionManager::sharedManager()->removeAction(action); }

void CCNode::stopActionByTag(int tag) {
    PF_ASSERT(tag != kCCActionTagInvalid, "Invalid tag");
    CCActionManager::sharedManager()->removeActionByTag(tag, this);
}

CCAction* CCNode::getActionByTag(int tag) {
    PF_ASSERT(tag != kCCActionTagInvalid, "Invalid tag");
    return CCActionManager::sharedManager()->getActionByTag(tag, this);
}

unsigned CCNode::numberOfRunningActions() {
    return CCActionManager::sharedManager()->numberOfRunningActionsInTarget(this);
}

// ---- key-value setting ----

void CCNode::setValueForKey(float value, const std::string& key) {
    using Setter = void (CCNode::*)(float);
    // Built once; each entry is a pointer to a virtual setter, so a subclass override is the one
    // called.
    static const std::pair<const char*, Setter> kSetters[] = {
        {"rotation", &CCNode::setRotation}, {"scale", &CCNode::setScale},     {"scaleX", &CCNode::setScaleX},
        {"scaleY", &CCNode::setScaleY},     {"vertexZ", &CCNode::setVertexZ},
    };
    for (const auto& [name, setter] : kSetters) {
        // Names are matched exactly, case included.
        if (key == name) {
            (this->*setter)(value);
            return;
        }
    }
    platform::raise("NSUnknownKeyException",
                    "[<%s %p> setValue:forUndefinedKey:]: this class is not key value coding-compliant for "
                    "the key %s.",
                    className().c_str(), static_cast<const void*>(this), key.c_str());
}

}  // namespace nimbrel2d
