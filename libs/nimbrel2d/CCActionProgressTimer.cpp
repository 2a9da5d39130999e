/*
 * Drives a progress timer's percentage along a straight line over the action's time; update sets
 * from + (to − from)·t. CCProgressTo reads its start value from the timer at each start, while
 * CCProgressFromTo keeps the value it was given. Both starts first check through timerOf that the
 * target is a CCProgressTimer, and that check is what lets update cast target_ statically.
 */
#include "libs/nimbrel2d/CCActionProgressTimer.h"

#include "libs/nimbrel2d/CCProgressTimer.h"
#include "platform/foundation/Assert.h"

namespace nimbrel2d {

namespace {
CCProgressTimer* timerOf(CCNode* target) {
    // dynamic_cast gives null for any node that is not a progress timer, which the assertion then
    // reports.
    auto* timer = dynamic_cast<CCProgressTimer*>(target);
    PF_ASSERT(timer != nullptr, "A progress action runs on a CCProgressTimer");
    return timer;
}
}  // namespace

CCProgressTo* CCProgressTo::actionWithDuration(ccTime duration, float percent) {
    return autoreleasedWithDuration<CCProgressTo>(duration, percent);
}

bool CCProgressTo::initWithDuration(ccTime duration, float percent) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    to_ = percent;
    return true;
}

void CCProgressTo::startWithTarget(CCNode* target) {
    CCProgressTimer* timer = timerOf(target);
    CCActionInterval::startWithTarget(target);
    // Read at every start, so running the same action again continues from wherever the timer
    // stands.
    from_ = timer->percentage();
    // A full timer runs again from empty.
    if (from_ == 100) from_ = 0;
}

void CCProgressTo::update(ccTime t) {
    // Example: from 20, to 80, at t = 0.5 gives 20 + 60 · 0.5 = 50.
    static_cast<CCProgressTimer*>(target_)->setPercentage(from_ + (to_ - from_) * t);
}

CCProgressTo* CCProgressTo::copy() const { return ownedWithDuration<CCProgressTo>(duration_, to_); }

CCProgressFromTo* CCProgressFromTo::actionWithDuration(ccTime duration, float fromPercentage,
                                                       float toPercentage) {
    return autoreleasedWithDuration<CCProgressFromTo>(duration, fromPercentage, toPercentage);
}

bool CCProgressFromTo::initWithDuration(ccTime duration, float fromPercentage, float toPercentage) {
    if (!CCProgressTo::initWithDuration(duration, toPercentage)) return false;
    from_ = fromPercentage;
    return true;
}

void CCProgressFromTo::startWithTarget(CCNode* target) {
    // Only the type check is wanted here; CCProgressTo's start is skipped so the given start value
    // is not replaced by the timer's current one.
    timerOf(target);
    CCActionInterval::startWithTarget(target);
}

// The ends are swapped: 0 → 100 reverses to 100 → 0.
CCProgressFromTo* CCProgressFromTo::reverse() { return actionWithDuration(duration_, to_, from_); }

CCProgressFromTo* CCProgressFromTo::copy() const {
    return ownedWithDuration<CCProgressFromTo>(duration_, from_, to_);
}

}  // namespace nimbrel2d
