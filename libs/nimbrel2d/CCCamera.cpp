/*
 * Holds a look-at camera's eye, centre and up vectors and applies them through gluLookAt. The
 * setters convert eye and centre from points to pixels and mark the camera dirty, and the getters
 * divide by the same scale factor, so the values round-trip. restore resets to the defaults and
 * clears the dirty flag.
 */
#include "libs/nimbrel2d/CCCamera.h"

#include <cfloat>
#include <cstdint>

#include "libs/nimbrel2d/Platforms/iOS/glu.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d {

float CCCamera::getZEye() { return FLT_EPSILON; }

bool CCCamera::init() {
    restore();
    return true;
}

void CCCamera::restore() {
    eyeX_ = eyeY_ = 0;
    eyeZ_ = getZEye();
    centerX_ = centerY_ = centerZ_ = 0;
    upX_ = 0;
    upY_ = 1;
    upZ_ = 0;
    dirty_ = false;
}

void CCCamera::locate() {
    // A clean camera leaves the matrix untouched, so a node whose camera was never moved gets no
    // look-at transform.
    if (dirty_) gluLookAt(eyeX_, eyeY_, eyeZ_, centerX_, centerY_, centerZ_, upX_, upY_, upZ_);
}

void CCCamera::setEyeX(float x, float y, float z) {
    const float scale = CC_CONTENT_SCALE_FACTOR();
    // For example, an eye at x 10 on a scale 2 display is stored as 20.
    eyeX_ = x * scale;
    eyeY_ = y * scale;
    eyeZ_ = z * scale;
    dirty_ = true;
}

void CCCamera::setCenterX(float x, float y, float z) {
    const float scale = CC_CONTENT_SCALE_FACTOR();
    centerX_ = x * scale;
    centerY_ = y * scale;
    centerZ_ = z * scale;
    dirty_ = true;
}

void CCCamera::setUpX(float x, float y, float z) {
    // The up vector is a direction, so it is not scaled.
    upX_ = x;
    upY_ = y;
    upZ_ = z;
    dirty_ = true;
}

void CCCamera::eyeX(float* x, float* y, float* z) const {
    const float scale = CC_CONTENT_SCALE_FACTOR();
    *x = eyeX_ / scale;
    *y = eyeY_ / scale;
    *z = eyeZ_ / scale;
}

void CCCamera::centerX(float* x, float* y, float* z) const {
    const float scale = CC_CONTENT_SCALE_FACTOR();
    *x = centerX_ / scale;
    *y = centerY_ / scale;
    *z = centerZ_ / scale;
}

void CCCamera::upX(float* x, float* y, float* z) const {
    *x = upX_;
    *y = upY_;
    *z = upZ_;
}

std::string CCCamera::description() const {
    return platform::format("<%s = %08X | center = (%.2f,%.2f,%.2f)>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), centerX_, centerY_,
                            centerZ_);
}

}  // namespace nimbrel2d
