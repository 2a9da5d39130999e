#pragma once

#include <vector>

#include "platform/app/TouchResponder.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace platform {

class Window;

/// A rectangle of a window that draws and receives touches. Frame in its superview's points (y
/// down; the window's for a root view); bounds at origin 0. Subviews, held by their superview, lie
/// in front of it, later ones in front. A touch goes to the front-most view under it that takes
/// touches, the window's root view when no subview does.
class View : public Object, public TouchResponder {
public:
    static View* viewWithFrame(CGRect frame);
    bool initWithFrame(CGRect frame);

    CGRect frame() const { return frame_; }
    /// A new size lays the view out again.
    void setFrame(CGRect frame);
    CGRect bounds() const { return CGRect{CGPointZero, frame_.size}; }
    /// The frame in the window's points.
    CGRect frameInWindow() const;
    /// The window of the tree the view is in, or nullptr.
    Window* window() const { return superview_ ? superview_->window() : window_; }

    // The tree.
    View* superview() const { return superview_; }
    const std::vector<Ref<View>>& subviews() const { return subviews_; }
    /// Adds `view` in front of every subview, taking it from its old superview first.
    void addSubview(View* view);
    void removeFromSuperview();
    /// The front-most view of this subtree at `point` (window points) that takes touches: this
    /// view when no subview does; nullptr when the point is outside it.
    View* hitTest(CGPoint point);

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
    ~View() override;

private:
    friend class Window;
    CGRect frame_ = CGRectZero;
    Window* window_ = nullptr;  // of a root view
    View* superview_ = nullptr;
    std::vector<Ref<View>> subviews_;
    float contentScaleFactor_ = 1;
    bool opaque_ = false;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
};

}  // namespace platform
