/*
 * Instant actions that set the target's visibility when they start. Show and hide each reverse to
 * the other's factory action, while toggle flips whatever visibility the node has at that moment.
 */
#include "libs/nimbrel2d/CCActionVisibility.h"

#include "libs/nimbrel2d/CCNode.h"

namespace nimbrel2d {

void CCShow::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    target->setVisible(true);
}

CCFiniteTimeAction* CCShow::reverse() { return CCHide::action(); }

CCShow* CCShow::copy() const { return ownedAction<CCShow>(&CCShow::init); }

void CCHide::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    target->setVisible(false);
}

CCFiniteTimeAction* CCHide::reverse() { return CCShow::action(); }

CCHide* CCHide::copy() const { return ownedAction<CCHide>(&CCHide::init); }

void CCToggleVisibility::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    // The visibility is read when the action starts, so running the action twice brings back the
    // original state.
    target->setVisible(!target->visible());
}

CCToggleVisibility* CCToggleVisibility::copy() const {
    return ownedAction<CCToggleVisibility>(&CCToggleVisibility::init);
}

}  // namespace nimbrel2d
