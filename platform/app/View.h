#pragma once

#include "platform/app/TouchResponder.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"

namespace platform {

class Window;

/// A rectangle of a window that draws and receives touches. Frame in the window's points (y down);
/// bounds at origin 0. A window's root view gets the touches of that window.
class View : public Object, public TouchResponder {
public:
    static View* viewWithFrame(CGRect frame);
    bool initWithFrame(CGRect frame);

    CGRect frame() const { return frame_; }
    /// A new size lays the view out again.
    void setFrame(CGRect frame);
    CGRect bounds() const { return CGRect{CGPointZero, frame_.size}; }
    Window* window() const { return window_; }

    float contentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float scale) { contentScaleFactor_ = scale; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }

    /// Called when the view's size changes or it is placed in a window.
    virtual void layoutSubviews() {}

protected:
    ~View() override = default;

private:
    friend class Window;
    CGRect frame_ = CGRectZero;
    Window* window_ = nullptr;
    float contentScaleFactor_ = 1;
    bool opaque_ = false;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
};

}  // namespace platform
