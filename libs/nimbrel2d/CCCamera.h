#pragma once

#include <string>

#include "platform/foundation/Object.h"

namespace nimbrel2d {

/// A node's look-at camera. Eye and centre are given in points and kept in pixels; the up vector is
/// unitless. A camera that was never changed applies nothing.
class CCCamera : public platform::Object {
public:
    /// The smallest float step above 1: the eye's default z.
    static float getZEye();

    bool init();
    /// Eye (0, 0, getZEye()), centre (0, 0, 0), up (0, 1, 0), not dirty.
    void restore();
    /// Multiplies the current GL matrix by the look-at, if the camera was changed.
    void locate();

    void setEyeX(float x, float y, float z);
    void setCenterX(float x, float y, float z);
    void setUpX(float x, float y, float z);
    /// The stored eye and centre in points, and the up vector.
    void eyeX(float* x, float* y, float* z) const;
    void centerX(float* x, float* y, float* z) const;
    void upX(float* x, float* y, float* z) const;

    bool dirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }

    std::string description() const override;

private:
    float eyeX_ = 0, eyeY_ = 0, eyeZ_ = 0;
    float centerX_ = 0, centerY_ = 0, centerZ_ = 0;
    float upX_ = 0, upY_ = 0, upZ_ = 0;
    bool dirty_ = false;
};

}  // namespace nimbrel2d
