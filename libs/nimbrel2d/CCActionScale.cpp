/*
 * Interpolates a node's x and y scales in a straight line over the action's time. CCScaleTo keeps
 * end scales and at start takes deltas from the node's current scales. CCScaleBy reuses that
 * start, then replaces the deltas so the end becomes the start scale times the factors. update is
 * shared, so the deltas are the only difference between the two.
 */
#include "libs/nimbrel2d/CCActionScale.h"

#include "libs/nimbrel2d/CCNode.h"

namespace nimbrel2d {

// ---- CCScaleTo ----

CCScaleTo* CCScaleTo::actionWithDuration(ccTime duration, float scale) {
    return autoreleasedWithDuration<CCScaleTo>(duration, scale);
}

CCScaleTo* CCScaleTo::actionWithDuration(ccTime duration, float scaleX, float scaleY) {
    return autoreleasedWithDuration<CCScaleTo>(duration, scaleX, scaleY);
}

bool CCScaleTo::initWithDuration(ccTime duration, float scale) {
    // A single scale is sent to the two-axis init with the same value on both axes.
    return initWithDuration(duration, scale, scale);
}

bool CCScaleTo::initWithDuration(ccTime duration, float scaleX, float scaleY) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    endScaleX_ = scaleX;
    endScaleY_ = scaleY;
    return true;
}

void CCScaleTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    startScaleX_ = target->scaleX();
    startScaleY_ = target->scaleY();
    deltaX_ = endScaleX_ - startScaleX_;
    deltaY_ = endScaleY_ - startScaleY_;
}

void CCScaleTo::update(ccTime t) {
    target_->setScaleX(startScaleX_ + deltaX_ * t);
    target_->setScaleY(startScaleY_ + deltaY_ * t);
}

CCScaleTo* CCScaleTo::copy() const { return ownedWithDuration<CCScaleTo>(duration_, endScaleX_, endScaleY_); }

// ---- CCScaleBy ----

CCScaleBy* CCScaleBy::actionWithDuration(ccTime duration, float scale) {
    return autoreleasedWithDuration<CCScaleBy>(duration, scale);
}

CCScaleBy* CCScaleBy::actionWithDuration(ccTime duration, float scaleX, float scaleY) {
    return autoreleasedWithDuration<CCScaleBy>(duration, scaleX, scaleY);
}

void CCScaleBy::startWithTarget(CCNode* target) {
    // Must run first: it records the start scales that the deltas below are built from.
    CCScaleTo::startWithTarget(target);
    // Example: a start scale of 2 and a factor of 1.5 give 3 − 2 = 1, so the node reaches 3 at t =
    // 1.
    deltaX_ = startScaleX_ * endScaleX_ - startScaleX_;
    deltaY_ = startScaleY_ * endScaleY_ - startScaleY_;
}

// Example: factors 2 and 0.5 reverse to 0.5 and 2, so the reverse undoes the scaling.
CCScaleBy* CCScaleBy::reverse() { return actionWithDuration(duration_, 1 / endScaleX_, 1 / endScaleY_); }

CCScaleBy* CCScaleBy::copy() const { return ownedWithDuration<CCScaleBy>(duration_, endScaleX_, endScaleY_); }

}  // namespace nimbrel2d
