#pragma once

#include "Classes/Vantorals/General/LevelPieces.h"
#include "libs/nimbrel2d/CCNode.h"

class b2Body;

namespace vantorals {

/// An arm held still until its rope is cut; then it is thrown down at its impulse point, throwing
/// the ball that lies on its detector (snapped to a grid first when asked).
class Catapult : public nimbrel2d::CCNode, public LaunchedByCut {
public:
    PF_FACTORY(Catapult, node);
    /// The impulse that throws the arm, whatever force the level file gives.
    static constexpr float kThrowImpulse = -320;

    /// The grid the ball is snapped to before the throw, in metres; 0 leaves it where it is.
    void setKRound(float kRound) { kRound_ = kRound; }
    void setDetectorVantoral(b2Body* body) { detectorVantoral_ = body; }
    void setImpulsePoint(b2Body* body) { impulsePoint_ = body; }
    /// Also makes the arm static until the launch.
    void setThrowingBody(b2Body* body);
    b2Body* throwingBody() const { return throwingBody_; }
    /// The ball found on the detector at the launch, or none.
    b2Body* shootingBody() const { return shootingBody_; }

    void launch() override;

protected:
    ~Catapult() override = default;

private:
    float kRound_ = 0;
    b2Body* detectorVantoral_ = nullptr;
    b2Body* impulsePoint_ = nullptr;
    b2Body* throwingBody_ = nullptr;
    b2Body* shootingBody_ = nullptr;
};

}  // namespace vantorals
