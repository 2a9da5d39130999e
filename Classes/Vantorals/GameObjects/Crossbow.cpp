/*
 * Launches a crossbow: the hit part rises over kHitDuration, and the callback that follows shoots
 * the ball on the check body upward. The ball is looked up when the hit lands rather than at the
 * launch, so a ball that arrives during the 0.2 s is shot too.
 */
#include "Classes/Vantorals/GameObjects/Crossbow.h"

#include <box2d/box2d.h>

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/GameObjects/MechanismBalls.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelHost.h"
#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCSelectors.h"
#include "libs/nimbrel2d/CCSprite.h"

namespace vantorals {

bool Crossbow::init() {
    if (!CCNode::init()) return false;
    hitPart_ = FrameAnimations::spriteOfFrame("CrossbowHitPart.png");
    if (hitPart_) addChild(hitPart_);
    return true;
}

void Crossbow::setHitPartPosition(platform::CGPoint position) {
    if (hitPart_) hitPart_->setPosition(position);
}

void Crossbow::launch() {
    GameLevel::host().playSound("BowShot");
    auto* hit =
        nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(Crossbow::hitBallAfterLaunch));
    if (!hitPart_) {
        // Without its picture the shot still comes when the hit part would have struck.
        runAction(
            nimbrel2d::CCSequence::actions(nimbrel2d::CCDelayTime::actionWithDuration(kHitDuration), hit));
        return;
    }
    platform::CGPoint raised = hitPart_->position();
    // The hit part is raised by hitPartMotionLenght_ from wherever it stands now, and nothing here
    // moves it back, so a second launch starts from the raised spot.
    raised.y += hitPartMotionLenght_;
    hitPart_->runAction(
        nimbrel2d::CCSequence::actions(nimbrel2d::CCMoveTo::actionWithDuration(kHitDuration, raised), hit));
}

void Crossbow::hitBallAfterLaunch() {
    b2Body* ball = MechanismBalls::firstBallTouching(checkBody_);
    if (!ball) return;
    // The ball is snapped to the 0.1 m grid before the impulse, so the shot starts from a grid
    // point.
    MechanismBalls::snapToGrid(ball, kBallGrid);
    ball->ApplyLinearImpulse({0, shootingForce_}, ball->GetPosition(), true);
    // The shot is counted only when a ball was there to shoot.
    GameLevel::host().addShotACrossbow();
}

}  // namespace vantorals
