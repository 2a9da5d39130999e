/*
 * Two instant actions set a node's horizontal or vertical mirror flag once, when they start,
 * through CCFlipProtocol. Nodes without that protocol get only the base start. Each factory
 * autoreleases what ownedAction builds through the initialiser, while copy returns ownedAction's
 * result without that autorelease. reverse builds a new autoreleased action with the flag negated.
 */
#include "libs/nimbrel2d/CCActionFlip.h"

#include "libs/nimbrel2d/CCFlipProtocol.h"
#include "libs/nimbrel2d/CCNode.h"

namespace nimbrel2d {

CCFlipX* CCFlipX::actionWithFlipX(bool flipX) {
    return platform::autoreleased(ownedAction<CCFlipX>(&CCFlipX::initWithFlipX, flipX));
}

bool CCFlipX::initWithFlipX(bool flipX) {
    if (!CCActionInstant::init()) return false;
    flipX_ = flipX;
    return true;
}

void CCFlipX::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    // The cross-cast finds the protocol whatever the node's concrete class. Any other node gives
    // nullptr and is left unchanged.
    if (auto* flippable = dynamic_cast<CCFlipProtocol*>(target)) flippable->setFlipX(flipX_);
}

CCFiniteTimeAction* CCFlipX::reverse() { return actionWithFlipX(!flipX_); }

CCFlipX* CCFlipX::copy() const { return ownedAction<CCFlipX>(&CCFlipX::initWithFlipX, flipX_); }

CCFlipY* CCFlipY::actionWithFlipY(bool flipY) {
    return platform::autoreleased(ownedAction<CCFlipY>(&CCFlipY::initWithFlipY, flipY));
}

bool CCFlipY::initWithFlipY(bool flipY) {
    if (!CCActionInstant::init()) return false;
    flipY_ = flipY;
    return true;
}

void CCFlipY::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    if (auto* flippable = dynamic_cast<CCFlipProtocol*>(target)) flippable->setFlipY(flipY_);
}

CCFiniteTimeAction* CCFlipY::reverse() { return actionWithFlipY(!flipY_); }

CCFlipY* CCFlipY::copy() const { return ownedAction<CCFlipY>(&CCFlipY::initWithFlipY, flipY_); }

}  // namespace nimbrel2d
