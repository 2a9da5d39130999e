#pragma once

#include "libs/nimbrel2d/CCActionInterval.h"

namespace nimbrel2d {

/// Base of the actions that move a node's camera: captures the camera's centre, eye and up vector
/// at start. The camera is not restored at the end.
class CCActionCamera : public CCActionInterval {
public:
    void startWithTarget(CCNode* target) override;
    /// The action played backwards in time (over a copy, so the two never share a run).
    CCActionInterval* reverse() override;

protected:
    float centerXOrig_ = 0, centerYOrig_ = 0, centerZOrig_ = 0;
    float eyeXOrig_ = 0, eyeYOrig_ = 0, eyeZOrig_ = 0;
    float upXOrig_ = 0, upYOrig_ = 0, upZOrig_ = 0;
};

/// Orbits the camera's eye around its centre on a sphere: the radius (in units of the default eye
/// distance), the polar angle from the z axis (angle Z) and the angle around it from the x axis
/// toward y (angle X) go from their start values by their deltas. Angles in degrees.
class CCOrbitCamera : public CCActionCamera {
public:
    static CCOrbitCamera* actionWithDuration(ccTime duration, float radius, float deltaRadius, float angleZ,
                                             float deltaAngleZ, float angleX, float deltaAngleX);
    [[nodiscard]] bool initWithDuration(ccTime duration, float radius, float deltaRadius, float angleZ,
                                        float deltaAngleZ, float angleX, float deltaAngleX);

    void startWithTarget(CCNode* target) override;
    void update(ccTime t) override;
    CCOrbitCamera* copy() const override;

    /// Where the target's camera eye is now, in the orbit's terms: the radius in units of the default
    /// eye distance, zenith and azimuth in radians. Without a target the eye is taken at the centre.
    void sphericalRadius(float* radius, float* zenith, float* azimuth) const;

private:
    float radius_ = 0, deltaRadius_ = 0;
    float angleZ_ = 0, deltaAngleZ_ = 0;
    float angleX_ = 0, deltaAngleX_ = 0;
    float radZ_ = 0, radDeltaZ_ = 0;
    float radX_ = 0, radDeltaX_ = 0;
};

}  // namespace nimbrel2d
