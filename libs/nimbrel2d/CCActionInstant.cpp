/*
 * Runs in one step: duration 0, done at once, and that step sends update(1) to a subclass's
 * override.
 */
#include "libs/nimbrel2d/CCActionInstant.h"

namespace nimbrel2d {

bool CCActionInstant::init() {
    if (!CCAction::init()) return false;
    duration_ = 0;
    return true;
}

bool CCActionInstant::isDone() const { return true; }

void CCActionInstant::step(ccTime) { update(1); }

void CCActionInstant::update(ccTime) {}

CCFiniteTimeAction* CCActionInstant::reverse() { return platform::autoreleased(copy()); }

}  // namespace nimbrel2d
