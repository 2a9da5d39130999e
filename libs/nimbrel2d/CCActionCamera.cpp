/*
 * Implements camera actions. The base action records the target camera's centre, eye and up
 * vectors when it starts. CCOrbitCamera then moves the eye around that saved centre on a sphere
 * whose radius and two angles change linearly with progress. Angles arrive in degrees and become
 * radians in the initialiser for the deltas and at start for the starting angles. reverse wraps a
 * copy in CCReverseTime.
 */
#include "libs/nimbrel2d/CCActionCamera.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "libs/nimbrel2d/CCCamera.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/ccMacros.h"

namespace nimbrel2d {

// ---- CCActionCamera ----

void CCActionCamera::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // The target must have a camera; its vectors are read through out-pointers into the saved
    // fields.
    const CCCamera* camera = target->camera();
    camera->centerX(&centerXOrig_, &centerYOrig_, &centerZOrig_);
    camera->eyeX(&eyeXOrig_, &eyeYOrig_, &eyeZOrig_);
    camera->upX(&upXOrig_, &upYOrig_, &upZOrig_);
}

CCActionInterval* CCActionCamera::reverse() {
    // adopt takes over the reference returned by copy(), so the copy lives on only through the
    // reversing action built from it.
    auto copied = platform::Ref<CCActionInterval>::adopt(copy());
    return CCReverseTime::actionWithAction(copied);
}

// ---- CCOrbitCamera ----

CCOrbitCamera* CCOrbitCamera::actionWithDuration(ccTime duration, float radius, float deltaRadius,
                                                 float angleZ, float deltaAngleZ, float angleX,
                                                 float deltaAngleX) {
    return autoreleasedWithDuration<CCOrbitCamera>(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX,
                                                   deltaAngleX);
}

bool CCOrbitCamera::initWithDuration(ccTime duration, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX) {
    if (!CCActionInterval::initWithDuration(duration)) return false;
    radius_ = radius;
    deltaRadius_ = deltaRadius;
    angleZ_ = angleZ;
    deltaAngleZ_ = deltaAngleZ;
    angleX_ = angleX;
    deltaAngleX_ = deltaAngleX;
    radDeltaZ_ = CC_DEGREES_TO_RADIANS(deltaAngleZ);
    radDeltaX_ = CC_DEGREES_TO_RADIANS(deltaAngleX);
    return true;
}

void CCOrbitCamera::startWithTarget(CCNode* target) {
    CCActionCamera::startWithTarget(target);
    radZ_ = CC_DEGREES_TO_RADIANS(angleZ_);
    radX_ = CC_DEGREES_TO_RADIANS(angleX_);
}

void CCOrbitCamera::update(ccTime t) {
    // The radius is in units of the camera's eye distance; example: radius 1, deltaRadius 1 and t
    // 0.5 put the eye 1.5 × getZEye() from the centre.
    const float r = (radius_ + deltaRadius_ * t) * CCCamera::getZEye();
    const float za = radZ_ + radDeltaZ_ * t;
    const float xa = radX_ + radDeltaX_ * t;
    // za is the angle from the z axis and xa the angle around it in the x-y plane: za 0 puts the
    // eye on the z axis at distance r, and za π/2 with xa 0 puts it on the x axis.
    target_->camera()->setEyeX(centerXOrig_ + sinf(za) * cosf(xa) * r, centerYOrig_ + sinf(za) * sinf(xa) * r,
                               centerZOrig_ + cosf(za) * r);
}

CCOrbitCamera* CCOrbitCamera::copy() const {
    return ownedWithDuration<CCOrbitCamera>(duration_, radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_,
                                            deltaAngleX_);
}

void CCOrbitCamera::sphericalRadius(float* radius, float* zenith, float* azimuth) const {
    float ex = 0, ey = 0, ez = 0, cx = 0, cy = 0, cz = 0;
    // Without a target the vectors stay 0, so the radius comes out near zero.
    if (target_) {
        const CCCamera* camera = target_->camera();
        camera->eyeX(&ex, &ey, &ez);
        camera->centerX(&cx, &cy, &cz);
    }
    // x, y, z is the eye's offset from the centre. The results invert update(): zenith is
    // acos(z/r), and azimuth is asin(y/s), mirrored to π minus that for negative x because asin
    // alone covers only -π/2..π/2. The radius is given in eye-distance units.
    const float x = ex - cx, y = ey - cy, z = ez - cz;
    float r = sqrtf(x * x + y * y + z * z);
    float s = sqrtf(x * x + y * y);
    // Zero lengths become FLT_EPSILON so that the divisions stay finite; an eye straight above the
    // centre gives s 0 and an azimuth of asin(0) = 0.
    if (s == 0) s = FLT_EPSILON;
    if (r == 0) r = FLT_EPSILON;
    *zenith = acosf(z / r);
    *azimuth = x < 0 ? std::numbers::pi_v<float> - asinf(y / s) : asinf(y / s);
    *radius = r / CCCamera::getZEye();
}

}  // namespace nimbrel2d
