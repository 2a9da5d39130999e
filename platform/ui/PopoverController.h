#pragma once

#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class PopoverController;

/// Sides of the popover its arrow may stand on, named by where it points: Left points left, the
/// popover standing to the right of what it points at.
enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1,
    PopoverArrowDirectionDown = 2,
    PopoverArrowDirectionLeft = 4,
    PopoverArrowDirectionRight = 8,
    PopoverArrowDirectionAny = 15,
};

/// Asked before a tap outside the popover closes it, and told after it did.
class PopoverControllerDelegate {
public:
    virtual bool popoverControllerShouldDismissPopover(PopoverController&) { return true; }
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}

protected:
    ~PopoverControllerDelegate() = default;
};

/// Shows a controller's view in a frame with an arrow pointing at a rectangle of another view,
/// above everything else in that view's window, held upright as the window's orientation wants.
///
/// While it shows, touches outside it reach only the passthrough views; any other is swallowed,
/// and closes the popover when the delegate agrees (it is told once the popover closed). Closing
/// it by dismissPopoverAnimated tells the delegate nothing. The frame view is reachable, and its
/// frame may be moved (popovers side by side).
class PopoverController : public Object {
public:
    static constexpr float kFrameBorder = 8;
    static constexpr float kArrowLength = 20;
    static constexpr float kScreenMargin = 10;
    static constexpr double kAnimationDuration = 0.2;

    explicit PopoverController(ViewController* contentViewController);

    ViewController* contentViewController() const { return content_.get(); }
    void setContentViewController(ViewController* controller, bool animated);
    /// The content's size: as set, else what the content controller asks for.
    CGSize popoverContentSize() const;
    void setPopoverContentSize(CGSize size, bool animated);

    const std::vector<Ref<View>>& passthroughViews() const { return passthroughViews_; }
    void setPassthroughViews(std::vector<Ref<View>> views) { passthroughViews_ = std::move(views); }
    /// Not retained.
    PopoverControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(PopoverControllerDelegate* delegate) { delegate_ = delegate; }

    /// Shows the popover pointing at `rect` of `view` (which must be in a window), its arrow on
    /// the first of the permitted sides where it fits (up, down, left, right), else the first
    /// permitted. Fades in when animated.
    void presentPopoverFromRect(CGRect rect, View* view, unsigned permittedArrowDirections, bool animated);
    /// Closes the popover, fading out when animated.
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return visible_; }
    /// The side the arrow stands on since the popover was last shown.
    PopoverArrowDirection popoverArrowDirection() const { return arrowDirection_; }

    /// The view that draws the frame and its arrow and holds the content, in the landscape
    /// coordinates of the popovers' layer over the window; nullptr until first shown.
    View* frameView() const;

protected:
    ~PopoverController() override;

private:
    class FrameView;
    class Catcher;

    /// Sizes and places the frame around the content, its arrow towards the anchor.
    void place();
    /// A touch outside the popover and its passthrough views.
    void outsideTouch();

    Ref<ViewController> content_;
    std::optional<CGSize> contentSize_;
    std::vector<Ref<View>> passthroughViews_;
    PopoverControllerDelegate* delegate_ = nullptr;
    bool visible_ = false;
    PopoverArrowDirection arrowDirection_ = PopoverArrowDirectionLeft;
    unsigned permittedDirections_ = PopoverArrowDirectionAny;
    CGRect anchor_ = CGRectZero;  // in the catcher's coordinates
    Ref<Catcher> catcher_;
    Ref<FrameView> frameView_;
};

}  // namespace platform::ui
