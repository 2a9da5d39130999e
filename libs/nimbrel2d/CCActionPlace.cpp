/*
 * Places the target at a stored point the moment the action starts. The base start runs first so
 * the target is recorded before it moves, and the factory and copy both build through
 * initWithPosition.
 */
#include "libs/nimbrel2d/CCActionPlace.h"

#include "libs/nimbrel2d/CCNode.h"

namespace nimbrel2d {

CCPlace* CCPlace::actionWithPosition(CGPoint position) {
    return platform::autoreleased(ownedAction<CCPlace>(&CCPlace::initWithPosition, position));
}

bool CCPlace::initWithPosition(CGPoint position) {
    if (!CCActionInstant::init()) return false;
    position_ = position;
    return true;
}

void CCPlace::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    target->setPosition(position_);
}

CCPlace* CCPlace::copy() const { return ownedAction<CCPlace>(&CCPlace::initWithPosition, position_); }

}  // namespace nimbrel2d
