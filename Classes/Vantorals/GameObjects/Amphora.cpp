/*
 * Keeps a ball sensor at a fixed offset from a moving amphora body, recorded once in setBody and
 * reapplied in updateBodyInsidePosition.
 */
#include "Classes/Vantorals/GameObjects/Amphora.h"

#include <box2d/box2d.h>

namespace vantorals {

void Amphora::setBody(b2Body* body) {
    body_ = body;
    if (!body_ || !bodyInside_) return;
    shiftX_ = body_->GetPosition().x - bodyInside_->GetPosition().x;
    shiftY_ = body_->GetPosition().y - bodyInside_->GetPosition().y;
}

void Amphora::updateBodyInsidePosition() {
    if (!body_ || !bodyInside_) return;
    // A body at (5, 3) and a sensor at (4, 3) give a shift of (1, 0); once the body is at (7, 2),
    // the sensor is put at (6, 2).
    b2Vec2 at = body_->GetPosition() - b2Vec2(shiftX_, shiftY_);
    bodyInside_->SetTransform(at, body_->GetAngle());
}

}  // namespace vantorals
