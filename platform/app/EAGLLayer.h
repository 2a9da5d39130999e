#pragma once

#include <string>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"

namespace platform {

class View;

/// Colour formats of an EAGL layer's drawable.
inline constexpr const char* kEAGLColorFormatRGB565 = "EAGLColorFormat565";
inline constexpr const char* kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";

/// The drawable of a GL view: its size follows the view's bounds at the view's scale, and
/// presenting shows it over the view's rectangle of the window.
class EAGLLayer : public Object {
public:
    /// The layer of `view` (not retained: the view owns its layer).
    static EAGLLayer* layerForView(View* view);

    View* view() const { return view_; }
    /// The view calls this as it goes away; a detached layer has no size and presents nowhere.
    void detachView() { view_ = nullptr; }
    /// Drawable size in pixels.
    CGSize drawableSize() const;

    bool retainedBacking() const { return retainedBacking_; }
    const std::string& colorFormat() const { return colorFormat_; }
    void setDrawableProperties(bool retainedBacking, const std::string& colorFormat);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }

private:
    View* view_ = nullptr;
    bool retainedBacking_ = false;
    std::string colorFormat_ = kEAGLColorFormatRGBA8;
    bool opaque_ = false;
};

}  // namespace platform
