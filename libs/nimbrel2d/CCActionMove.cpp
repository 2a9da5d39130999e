/*
 * Moves a node over time along a line, a series of jump arcs or a cubic Bézier curve. Each action
 * reads the node's position in startWithTarget and, in update, sets it to that start plus an
 * offset scaled by t. The To variants recompute the offset from the node's position at each start,
 * while the By variants use the given one. copy() and reverse() rebuild an action from the values
 * given at init, not from anything captured at start.
 */
#include "libs/nimbrel2d/CCActionMove.h"

#include <cmath>

#include "libs/nimbrel2d/CCNode.h"

namespace nimbrel2d {

namespace {

CGPoint plus(CGPoint a, CGPoint b) { return {a.x + b.x, a.y + b.y}; }
CGPoint minus(CGPoint a, CGPoint b) { return {a.x - b.x, a.y - b.y}; }
CGPoint negated(CGPoint p) { return {-p.x, -p.y}; }

/// The path back along the same curve: from the end, through the control points in the other order.
ccBezierConfig reversedPath(const ccBezierConfig& c) {
    // Example: end (10, 0) with control points (0, 5) and (10, 5) reverses to end (−10, 0) with
    // control points (0, 5) and (−10, 5), relative to the old end.
    return {negated(c.endPosition), minus(c.controlPoint_2, c.endPosition),
            minus(c.controlPoint_1, c.endPosition)};
}

}  // namespace

// ---- CCMoveTo ----

CCMoveTo* CCMoveTo::actionWithDuration(ccTime duration, CGPoint position) {
    return autoreleasedWithDuration<CCMoveTo>(duration, position);
}

bool CCMoveTo::initWithDuration(ccTime duration, CGPoint position) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    endPosition_ = position;
    return true;
}

void CCMoveTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    startPosition_ = target->position();
    // The offset is taken from the node's position at start, so the same action reused on another
    // node still reaches the end point.
    delta_ = minus(endPosition_, startPosition_);
}

void CCMoveTo::update(ccTime t) {
    // At t = 0 the node is at its start, and at t = 1 it is exactly at endPosition_.
    target_->setPosition({startPosition_.x + delta_.x * t, startPosition_.y + delta_.y * t});
}

// Copies from the init values, so the copy does not depend on the state of a run.
CCMoveTo* CCMoveTo::copy() const { return ownedWithDuration<CCMoveTo>(duration_, endPosition_); }

// ---- CCMoveBy ----

CCMoveBy* CCMoveBy::actionWithDuration(ccTime duration, CGPoint displacement) {
    return autoreleasedWithDuration<CCMoveBy>(duration, displacement);
}

bool CCMoveBy::initWithDuration(ccTime duration, CGPoint displacement) {
    // The displacement is kept in endPosition_, which copy() and reverse() read.
    if (!CCMoveTo::initWithDuration(duration, displacement)) return false;
    delta_ = displacement;
    return true;
}

void CCMoveBy::startWithTarget(CCNode* target) {
    // The base start sets delta_ to end minus start, which the next line replaces.
    CCMoveTo::startWithTarget(target);
    delta_ = endPosition_;  // the displacement, not a point to reach
}

// Reversing negates the displacement: a move by (30, 0) reverses to (−30, 0).
CCMoveBy* CCMoveBy::reverse() { return actionWithDuration(duration_, negated(endPosition_)); }

CCMoveBy* CCMoveBy::copy() const { return ownedWithDuration<CCMoveBy>(duration_, endPosition_); }

// ---- CCJumpBy ----

CCJumpBy* CCJumpBy::actionWithDuration(ccTime duration, CGPoint displacement, float height, int jumps) {
    return autoreleasedWithDuration<CCJumpBy>(duration, displacement, height, jumps);
}

bool CCJumpBy::initWithDuration(ccTime duration, CGPoint position, float height, int jumps) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    // position_ keeps the value given at init for copies and reverses, while delta_ is set again
    // at each start.
    position_ = delta_ = position;
    height_ = height;
    jumps_ = jumps;
    return true;
}

void CCJumpBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    startPosition_ = target->position();
    // Reset at each start because CCJumpTo overwrites delta_ with a value that depends on the
    // start.
    delta_ = position_;
}

void CCJumpBy::update(ccTime t) {
    // frac is the progress within the current jump, and 4·h·frac·(1−frac) is 0 at each jump's ends
    // and h at its middle. Example: jumps 2 at t = 0.25 gives frac 0.5 and a lift of exactly
    // height_; t = 0.5 and t = 1 give frac 0, so the node is back on the line.
    const float frac = fmodf(static_cast<float>(jumps_) * t, 1.0f);
    const float y = 4 * height_ * frac * (1 - frac) + delta_.y * t;
    const float x = delta_.x * t;
    target_->setPosition({startPosition_.x + x, startPosition_.y + y});
}

CCJumpBy* CCJumpBy::reverse() { return actionWithDuration(duration_, negated(position_), height_, jumps_); }

CCJumpBy* CCJumpBy::copy() const {
    return ownedWithDuration<CCJumpBy>(duration_, position_, height_, jumps_);
}

// ---- CCJumpTo ----

CCJumpTo* CCJumpTo::actionWithDuration(ccTime duration, CGPoint position, float height, int jumps) {
    return autoreleasedWithDuration<CCJumpTo>(duration, position, height, jumps);
}

void CCJumpTo::startWithTarget(CCNode* target) {
    CCJumpBy::startWithTarget(target);
    // The jump's displacement is the given point minus the node's position at start.
    delta_ = minus(position_, startPosition_);
}

CCJumpTo* CCJumpTo::reverse() { return actionWithDuration(duration_, negated(position_), height_, jumps_); }

CCJumpTo* CCJumpTo::copy() const {
    return ownedWithDuration<CCJumpTo>(duration_, position_, height_, jumps_);
}

// ---- Bézier ----

float bezierat(float a, float b, float c, float d, ccTime t) {
    // Cubic Bernstein form: at t = 0 and t = 1 it gives a and d, and at t = 0.5 it gives (a + 3b +
    // 3c + d) / 8.
    return powf(1 - t, 3) * a + 3 * t * (1 - t) * (1 - t) * b + 3 * t * t * (1 - t) * c + powf(t, 3) * d;
}

CCBezierBy* CCBezierBy::actionWithDuration(ccTime duration, const ccBezierConfig& config) {
    return autoreleasedWithDuration<CCBezierBy>(duration, config);
}

bool CCBezierBy::initWithDuration(ccTime duration, const ccBezierConfig& config) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    config_ = path_ = config;
    return true;
}

void CCBezierBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    startPosition_ = target->position();
    // Reset at each start because CCBezierTo replaces path_ with start-relative points.
    path_ = config_;
}

void CCBezierBy::update(ccTime t) {
    const ccBezierConfig& p = path_;
    // The curve begins at 0, so the node starts at startPosition_ and ends at startPosition_ plus
    // the end point.
    const float x = bezierat(0, p.controlPoint_1.x, p.controlPoint_2.x, p.endPosition.x, t);
    const float y = bezierat(0, p.controlPoint_1.y, p.controlPoint_2.y, p.endPosition.y, t);
    target_->setPosition(plus(startPosition_, {x, y}));
}

CCBezierBy* CCBezierBy::reverse() { return actionWithDuration(duration_, reversedPath(config_)); }

CCBezierBy* CCBezierBy::copy() const { return ownedWithDuration<CCBezierBy>(duration_, config_); }

CCBezierTo* CCBezierTo::actionWithDuration(ccTime duration, const ccBezierConfig& config) {
    return autoreleasedWithDuration<CCBezierTo>(duration, config);
}

void CCBezierTo::startWithTarget(CCNode* target) {
    CCBezierBy::startWithTarget(target);
    // Turns the absolute points into offsets from the node's start, so the curve ends exactly at
    // config_.endPosition.
    path_ = {minus(config_.endPosition, startPosition_), minus(config_.controlPoint_1, startPosition_),
             minus(config_.controlPoint_2, startPosition_)};
}

CCBezierTo* CCBezierTo::reverse() { return actionWithDuration(duration_, reversedPath(config_)); }

CCBezierTo* CCBezierTo::copy() const { return ownedWithDuration<CCBezierTo>(duration_, config_); }

}  // namespace nimbrel2d
