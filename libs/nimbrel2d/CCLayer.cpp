/*
 * Keeps the layer's touch and accelerometer registration in step with both its flags and whether
 * it is running. The setters only store the flag while the layer is off stage; onEnter and
 * onEnterTransitionDidFinish register for each enabled input, and onExit removes it. While
 * running, the setters register or unregister at once. The checks on equal values keep each input
 * from being registered twice or removed when it was never added.
 */
#include "libs/nimbrel2d/CCLayer.h"

#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDispatcher.h"
#include "platform/foundation/Assert.h"

namespace nimbrel2d {

using platform::Accelerometer;

bool CCLayer::init() {
    if (!CCNode::init()) return false;
    // Set directly on the field rather than through the setter, while the layer is still being
    // built.
    anchorPoint_ = CGPointMake(0.5f, 0.5f);
    setContentSize(CCDirector::sharedDirector()->winSize());
    setIsRelativeAnchorPoint(false);
    isTouchEnabled_ = false;
    isAccelerometerEnabled_ = false;
    return true;
}

void CCLayer::registerWithTouchDispatcher() {
    CCTouchDispatcher::sharedDispatcher()->addStandardDelegate(this, 0);
}

void CCLayer::setIsTouchEnabled(bool enabled) {
    // Without this, enabling twice while running would add the delegate twice, and disabling twice
    // would remove a delegate that is already gone.
    if (enabled == isTouchEnabled_) return;
    isTouchEnabled_ = enabled;
    // Off stage only the flag changes; onEnter reads it and registers then.
    if (!isRunning_) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        CCTouchDispatcher::sharedDispatcher()->removeDelegate(this);
}

void CCLayer::setIsAccelerometerEnabled(bool enabled) {
    if (enabled == isAccelerometerEnabled_) return;
    isAccelerometerEnabled_ = enabled;
    if (isRunning_) Accelerometer::sharedAccelerometer().setDelegate(enabled ? this : nullptr);
}

void CCLayer::onEnter() {
    if (isTouchEnabled_) registerWithTouchDispatcher();
    CCNode::onEnter();
}

void CCLayer::onEnterTransitionDidFinish() {
    // Readings start only once the transition that brought the layer in has ended, later than
    // touches, which start in onEnter.
    if (isAccelerometerEnabled_) Accelerometer::sharedAccelerometer().setDelegate(this);
    CCNode::onEnterTransitionDidFinish();
}

void CCLayer::onExit() {
    // The same flags guard the removal, so a layer that switched an input off while running, and
    // so already unregistered it, does not unregister it again.
    if (isTouchEnabled_) CCTouchDispatcher::sharedDispatcher()->removeDelegate(this);
    if (isAccelerometerEnabled_) Accelerometer::sharedAccelerometer().setDelegate(nullptr);
    CCNode::onExit();
}

bool CCLayer::ccTouchBegan(Touch*, Event*) {
    PF_ASSERT(false, "Layer#ccTouchBegan override me");
    return true;
}

}  // namespace nimbrel2d
