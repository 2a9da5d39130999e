/*
 * Pushes its body upward every frame by antigravity_, from the update that init schedules.
 */
#include "Classes/Vantorals/GameObjects/Balloon.h"

#include <box2d/box2d.h>

#include "libs/nimbrel2d/CCSelectors.h"

namespace vantorals {

bool Balloon::init() {
    if (!CCNode::init()) return false;
    schedule(schedule_selector(Balloon::update));
    return true;
}

void Balloon::update(nimbrel2d::ccTime) {
    if (!balloonBody_) return;
    // A Box2D force acts for the next step only, so it is applied again every frame; true wakes a
    // sleeping body.
    balloonBody_->ApplyForce({0, antigravity_}, balloonBody_->GetPosition(), true);
}

}  // namespace vantorals
