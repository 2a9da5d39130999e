/*
 * Turns a node's rotation by straight-line interpolation over the action's time. CCRotateTo works
 * out, at start, a signed difference from the reduced current angle to the target angle.
 * CCRotateBy adds a fixed angle to whatever rotation it finds at start.
 */
#include "libs/nimbrel2d/CCActionRotate.h"

#include <cmath>

#include "libs/nimbrel2d/CCNode.h"

namespace nimbrel2d {

// ---- CCRotateTo ----

CCRotateTo* CCRotateTo::actionWithDuration(ccTime duration, float angle) {
    return autoreleasedWithDuration<CCRotateTo>(duration, angle);
}

bool CCRotateTo::initWithDuration(ccTime duration, float angle) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    dstAngle_ = angle;
    return true;
}

void CCRotateTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    const float rotation = target->rotation();
    // fmodf keeps the sign of the rotation: 370 becomes 10 and −370 becomes −10.
    startAngle_ = rotation > 0 ? fmodf(rotation, 360.0f) : fmodf(rotation, -360.0f);
    diffAngle_ = dstAngle_ - startAngle_;
    // Example: start 10 and target 350 give 340, which becomes −20, so the node turns back 20° to
    // −10, the same heading as 350.
    if (diffAngle_ > 180) diffAngle_ -= 360;
    if (diffAngle_ < -180) diffAngle_ += 360;
}

void CCRotateTo::update(ccTime t) { target_->setRotation(startAngle_ + diffAngle_ * t); }

CCRotateTo* CCRotateTo::copy() const { return ownedWithDuration<CCRotateTo>(duration_, dstAngle_); }

// ---- CCRotateBy ----

CCRotateBy* CCRotateBy::actionWithDuration(ccTime duration, float angle) {
    return autoreleasedWithDuration<CCRotateBy>(duration, angle);
}

bool CCRotateBy::initWithDuration(ccTime duration, float angle) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    angle_ = angle;
    return true;
}

void CCRotateBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    startAngle_ = target->rotation();
}

void CCRotateBy::update(ccTime t) { target_->setRotation(startAngle_ + angle_ * t); }

// Built through the factory, so the reverse is autoreleased like any new action.
CCRotateBy* CCRotateBy::reverse() { return actionWithDuration(duration_, -angle_); }

CCRotateBy* CCRotateBy::copy() const { return ownedWithDuration<CCRotateBy>(duration_, angle_); }

}  // namespace nimbrel2d
