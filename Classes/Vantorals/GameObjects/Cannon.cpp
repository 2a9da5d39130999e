/*
 * Runs a cannon as a per-frame counter on shootingDelay_. While the counter is 0, each update
 * looks for a ball to capture, and a capture sets it to 1. Later updates count up, starting the
 * shot animation, then firing, then going back to 0. The captured ball is held static at the
 * capture point until fire makes it dynamic again and pushes it along vectShooting_.
 */
#include "Classes/Vantorals/GameObjects/Cannon.h"

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelHost.h"
#include "libs/nimbrel2d/CCActionAnimate.h"
#include "libs/nimbrel2d/CCAnimation.h"
#include "libs/nimbrel2d/CCSelectors.h"
#include "libs/nimbrel2d/CCSprite.h"

namespace vantorals {

bool Cannon::init() {
    if (!CCNode::init()) return false;
    GameLevel::host().loadAnimSpriteSheetInCache("Cannon");
    cannonImage_ = FrameAnimations::spriteOfFrame("cannon1.png");
    if (cannonImage_) addChild(cannonImage_);
    // The shot, and the barrel back at rest.
    cannonAnimation_ = FrameAnimations::animation("shooting", 0.03f, "cannon%d.png",
                                                  FrameAnimations::numbers({{1, 21}, {1, 1}}));
    shootingDelay_ = 0;
    schedule(schedule_selector(Cannon::update));
    return true;
}

void Cannon::update(nimbrel2d::ccTime) {
    if (shootingDelay_ == 0) {
        captureBall();
        return;
    }
    if (shootingDelay_ == kAnimationUpdate && cannonImage_) {
        cannonImage_->runAction(nimbrel2d::CCAnimate::actionWithAnimation(cannonAnimation_.get(), false));
    }
    if (shootingDelay_ == kFiringUpdate) fire();
    // Setting -1 before the increment leaves 0, so the following update looks for a ball again.
    if (shootingDelay_ == kLastUpdate) shootingDelay_ = -1;
    ++shootingDelay_;
}

void Cannon::captureBall() {
    if (!cPoint_) return;
    const b2Vec2 point = cPoint_->GetPosition();
    // Only bodies touching the capture point are checked, and the first one that qualifies is
    // taken.
    for (b2ContactEdge* edge = cPoint_->GetContactList(); edge; edge = edge->next) {
        b2Body* ball = edge->other;
        const BodyInfo* info = BodyInfo::of(ball);
        const b2Fixture* fixture = ball->GetFixtureList();
        if (!info || info->bodyType != "vantoral" || !fixture) continue;
        // A ball counts only when its centre is closer to the point than twice the radius of its
        // first fixture: with a radius of 0.5 m, closer than 1 m.
        if ((ball->GetPosition() - point).Length() >= 2 * fixture->GetShape()->m_radius) continue;
        shootingBody_ = ball;
        // Making the ball static drops its contacts, this edge among them: one ball per capture.
        shootingBody_->SetType(b2_staticBody);
        // The ball is moved onto the point after it is made static, so it stays exactly there
        // until the shot.
        shootingBody_->SetTransform(point, shootingBody_->GetAngle());
        shootingDelay_ = 1;
        return;
    }
}

void Cannon::fire() {
    if (!shootingBody_) return;
    shootingBody_->SetType(b2_dynamicBody);
    // The impulse is the force times the direction, so the direction's length scales the shot as
    // well.
    shootingBody_->ApplyLinearImpulse(shootingForce_ * vectShooting_, shootingBody_->GetPosition(), true);
    shootingBody_ = nullptr;  // the ball is the level's again and may be destroyed
    GameLevel::host().playSound("Cannon");
    GameLevel::host().addShotACannon();
}

}  // namespace vantorals
