/*
 * Tweens one named float property of the target node. startWithTarget caches the span from the
 * start value to the end value, and each update writes the interpolated value through the node's
 * setValueForKey under the stored key.
 */
#include "libs/nimbrel2d/CCActionTween.h"

#include "libs/nimbrel2d/CCNode.h"

namespace nimbrel2d {

CCActionTween* CCActionTween::actionWithDuration(ccTime duration, const std::string& key, float from,
                                                 float to) {
    return autoreleasedWithDuration<CCActionTween>(duration, key, from, to);
}

bool CCActionTween::initWithDuration(ccTime duration, const std::string& key, float from, float to) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    key_ = key;
    from_ = from;
    to_ = to;
    return true;
}

void CCActionTween::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    delta_ = to_ - from_;
}

// With from 2 and to 10, delta is 8, so at t = 0.5 this writes 10 − 8·0.5 = 6.
void CCActionTween::update(ccTime t) { target_->setValueForKey(to_ - delta_ * (1 - t), key_); }

CCActionTween* CCActionTween::reverse() { return actionWithDuration(duration_, key_, to_, from_); }

CCActionTween* CCActionTween::copy() const {
    return ownedWithDuration<CCActionTween>(duration_, key_, from_, to_);
}

}  // namespace nimbrel2d
