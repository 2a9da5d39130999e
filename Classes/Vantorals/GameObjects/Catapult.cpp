/*
 * Launches a catapult when its rope is cut. The ball on the detector is found and snapped when
 * asked. Then the arm, static until now, turns dynamic and gets a fixed downward impulse.
 */
#include "Classes/Vantorals/GameObjects/Catapult.h"

#include <box2d/box2d.h>

#include "Classes/Vantorals/GameObjects/MechanismBalls.h"
#include "platform/foundation/Log.h"

namespace vantorals {

void Catapult::setThrowingBody(b2Body* body) {
    throwingBody_ = body;
    if (throwingBody_) throwingBody_->SetType(b2_staticBody);
}

void Catapult::launch() {
    shootingBody_ = MechanismBalls::firstBallTouching(detectorVantoral_);
    // The ball is taken and snapped even when the arm is missing and nothing is thrown.
    if (shootingBody_ && kRound_ != 0) MechanismBalls::snapToGrid(shootingBody_, kRound_);
    if (!throwingBody_) {
        platform::logMessage("A catapult without its arm is not thrown");
        return;
    }
    throwingBody_->SetType(b2_dynamicBody);
    // Without its impulse point the arm is thrown at its own centre of mass.
    b2Vec2 at = impulsePoint_ ? impulsePoint_->GetWorldCenter() : throwingBody_->GetWorldCenter();
    throwingBody_->ApplyLinearImpulse({0, kThrowImpulse}, at, true);
}

}  // namespace vantorals
