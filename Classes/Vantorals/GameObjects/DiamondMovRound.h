#pragma once

#include "Classes/Vantorals/GameObjects/Diamond.h"

namespace vantorals {

/// Where a round-moving diamond goes: an ellipse in points, angles in degrees (a growing angle
/// turns clockwise on screen). With both limit angles 0 it goes round for ever; otherwise it goes
/// back and forth between them, resting at each.
struct RoundPath {
    float speed = 0;  // degrees per frame
    float delay = 0;  // seconds of rest at a limit
    float angle1 = 0, angle2 = 0;
    platform::CGPoint elCenter;
    float elWidth2 = 0, elHeight2 = 0;  // half-axes
    float initAngle = 0;
    int dir = 1;  // 1 or -1
};

class DiamondMovRound : public Diamond {
public:
    PF_NO_FACTORY(DiamondMovRound, node);
    static DiamondMovRound* diamondOnPath(const RoundPath& path);
    bool initWithPath(const RoundPath& path);

    float curA() const { return curA_; }
    int dir() const { return dir_; }

    void updateRoundMoving(nimbrel2d::ccTime dt);
    void updateArcMoving(nimbrel2d::ccTime dt);
    void continueMoving(nimbrel2d::ccTime dt);

protected:
    ~DiamondMovRound() override = default;

private:
    /// One frame's move; false once collected, when the motion has stopped.
    bool moveOn(nimbrel2d::SEL_SCHEDULE update);

    RoundPath path_;
    float curA_ = 0;
    int dir_ = 1;
};

}  // namespace vantorals
