#pragma once

#include <vector>

#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/ccTypes.h"

namespace vantorals {

/// One circle of the trail: its centre in the level layer's points and its radius, which doubles as
/// what is left of its life.
struct TrailPoint {
    float x;
    float y;
    float radius;
};

/// The fading trail behind the player's swipe: each finger move leaves a row of small outlined
/// circles, 2 points apart, that shrink and fade over the next frames. At most 60 survive a frame.
class FingerTrail : public nimbrel2d::CCLayer {
public:
    PF_FACTORY(FingerTrail, node);
    static constexpr std::size_t kMaxPoints = 60;

    bool init() override;
    /// Adds the points of one move from `from` to `to`: both ends, then one every 2 points from
    /// `from` towards `to`.
    void showTrailFromPoint(platform::CGPoint from, platform::CGPoint to);
    /// Appends the point 2 points away from `point` at `angle` (radians) and returns it.
    platform::CGPoint addPointFrom(platform::CGPoint point, float angle);
    /// Shrinks every point, keeps the newest 60 and drops the spent ones from the oldest end.
    void update(nimbrel2d::ccTime dt) override;
    void draw() override;

    const std::vector<TrailPoint>& points() const { return arrTrailPoints_; }

private:
    void append(platform::CGPoint point);

    std::vector<TrailPoint> arrTrailPoints_;
};

}  // namespace vantorals
