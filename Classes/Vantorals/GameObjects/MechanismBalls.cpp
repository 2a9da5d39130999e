/*
 * Helps a mechanism find the ball it acts on by walking its body's Box2D contact list, and then
 * puts that ball's position on a grid.
 */
#include "Classes/Vantorals/GameObjects/MechanismBalls.h"

#include <box2d/box2d.h>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/orvik32/utils/oMathUtilities.h"

namespace vantorals {

b2Body* MechanismBalls::firstBallTouching(const b2Body* body) {
    if (!body) return nullptr;
    // GetContactList is not const in Box2D, hence the cast; the list is only read here.
    for (const b2ContactEdge* edge = const_cast<b2Body*>(body)->GetContactList(); edge; edge = edge->next) {
        const BodyInfo* info = BodyInfo::of(edge->other);
        if (info && info->bodyType == "vantoral") return edge->other;
    }
    return nullptr;
}

void MechanismBalls::snapToGrid(b2Body* ball, float grid) {
    b2Vec2 at = ball->GetPosition();
    // SetTransform moves the body without changing its velocities.
    ball->SetTransform({oMathUtilities::roundNumber(at.x, grid), oMathUtilities::roundNumber(at.y, grid)},
                       ball->GetAngle());
}

}  // namespace vantorals
