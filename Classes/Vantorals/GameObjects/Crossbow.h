#pragma once

#include "Classes/Vantorals/General/LevelPieces.h"
#include "libs/nimbrel2d/CCNode.h"
#include "platform/foundation/Geometry.h"

class b2Body;

namespace nimbrel2d {
class CCSprite;
}

namespace vantorals {

/// When its rope is cut the hit part springs up, and then the ball lying on the check point (if
/// any) is shot upwards.
class Crossbow : public nimbrel2d::CCNode, public LaunchedByCut {
public:
    PF_FACTORY(Crossbow, node);
    /// How long the hit part takes to spring up, in seconds.
    static constexpr float kHitDuration = 0.2f;
    /// The ball is placed on a grid of this many metres before the shot.
    static constexpr float kBallGrid = 0.1f;

    bool init() override;

    void setCheckBody(b2Body* body) { checkBody_ = body; }
    void setShootingForce(float force) { shootingForce_ = force; }
    /// How far the hit part springs up, in points.
    void setHitPartMotionLenght(float length) { hitPartMotionLenght_ = length; }
    void setHitPartPosition(platform::CGPoint position);
    nimbrel2d::CCSprite* hitPart() const { return hitPart_; }

    void launch() override;
    void hitBallAfterLaunch();

protected:
    ~Crossbow() override = default;

private:
    nimbrel2d::CCSprite* hitPart_ = nullptr;
    b2Body* checkBody_ = nullptr;
    float shootingForce_ = 0;
    float hitPartMotionLenght_ = 0;
};

}  // namespace vantorals
