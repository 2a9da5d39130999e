/*
 * Implements CCBlink by hiding or showing the target according to where progress falls within each
 * of times_ equal slices.
 */
#include "libs/nimbrel2d/CCActionBlink.h"

#include <cmath>

#include "libs/nimbrel2d/CCNode.h"

namespace nimbrel2d {

CCBlink* CCBlink::actionWithDuration(ccTime duration, int blinks) {
    return autoreleasedWithDuration<CCBlink>(duration, blinks);
}

bool CCBlink::initWithDuration(ccTime duration, int blinks) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    times_ = blinks;
    return true;
}

void CCBlink::update(ccTime t) {
    if (isDone()) return;
    const float slice = 1.0f / static_cast<float>(times_);
    // Example: 3 blinks give slices of 1/3; t 0.1 leaves m 0.1, below 1/6, so hidden; t 0.25
    // leaves 0.25, so shown.
    const float m = fmodf(t, slice);
    target_->setVisible(m > slice / 2);
}

CCBlink* CCBlink::reverse() { return actionWithDuration(duration_, times_); }

CCBlink* CCBlink::copy() const { return ownedWithDuration<CCBlink>(duration_, times_); }

}  // namespace nimbrel2d
