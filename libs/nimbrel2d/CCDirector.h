#pragma once

#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Object.h"

namespace nimbrel2d {

/// The engine's director. This first part holds what the scene graph reads of it: the window size
/// in points and pixels, the content scale factor and the conversions between the platform view's
/// coordinates (y down) and GL coordinates (y up). The director runs at device orientation 1 (the
/// tablet's landscape screen with no GL rotation), so no size is swapped.
class CCDirector : public platform::Object {
public:
    static CCDirector* sharedDirector();

    /// Window size in points and in pixels.
    CGSize winSize() const { return winSizeInPoints_; }
    CGSize winSizeInPixels() const { return winSizeInPixels_; }

    /// Takes the view's size in points; the pixel size follows the content scale factor.
    void reshapeProjection(CGSize sizeInPoints);

    float contentScaleFactor() const;
    /// Stores the engine's global factor and recomputes the size in pixels.
    void setContentScaleFactor(float scale);

    /// View point (y down, points) to GL point (y up, points), and back (the view's y is truncated
    /// to a whole number, then the result is divided by the scale factor).
    CGPoint convertToGL(CGPoint uiPoint) const;
    CGPoint convertToUI(CGPoint glPoint) const;

protected:
    CCDirector() = default;
    ~CCDirector() override;

private:
    CGSize winSizeInPoints_;
    CGSize winSizeInPixels_;
};

}  // namespace nimbrel2d
