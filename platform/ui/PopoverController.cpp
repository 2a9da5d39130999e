/*
 * Presents a content controller's view inside a FrameView that draws a rounded box with an arrow,
 * and lays both over a Catcher view that covers the whole window, turned upright by the window's
 * transform. presentPopoverFromRect builds the catcher and frame, converts the anchor rectangle
 * into the catcher's coordinates and calls place(), which picks the arrow's side and sizes the
 * frame and content. The Catcher decides through pointInside which touches it swallows; a
 * swallowed touch calls outsideTouch, which asks the delegate and then dismisses. place() needs
 * catcher_ and frameView_, so it only runs while the popover is visible.
 */
#include "platform/ui/PopoverController.h"

#include <cairo.h>

#include <algorithm>
#include <numbers>

#include "platform/foundation/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

constexpr Color kFrameColor{0.1f, 0.14f, 0.22f, 0.96f};
constexpr float kCornerRadius = 8;
// Half the width of the arrow's base; place() also uses it to keep the whole base clear of the
// box's rounded corners.
constexpr float kArrowHalfWidth = 18;

// Left and right arrows stand on the box's vertical sides, so the frame grows in width by
// kArrowLength instead of in height.
bool pointsAlongX(PopoverArrowDirection direction) {
    return direction == PopoverArrowDirectionLeft || direction == PopoverArrowDirectionRight;
}

/// `value` kept within [low, high], or the middle of them when they cross.
float within(float value, float low, float high) {
    // When the range is empty the middle is taken, which centres a popover larger than the area:
    // low 10 and high 4 give 7.
    return low <= high ? std::clamp(value, low, high) : (low + high) / 2;
}

/// Runs `change` in an animation of the popover's when asked; `then` runs once it has shown.
void changeMaybeAnimated(bool animated, const char* name, const std::function<void()>& change,
                         std::function<void()> then = nullptr) {
    // Without animation both run at once and in order, before this returns.
    if (!animated) {
        change();
        if (then) then();
        return;
    }
    Animator& animator = Animator::shared();
    // The completion is registered before `change` runs, so it belongs to this animation; `change`
    // runs synchronously in both branches, which lets callers capture locals by reference.
    animator.begin(name, nullptr);
    animator.setDuration(PopoverController::kAnimationDuration);
    if (then) animator.setDidStop([then = std::move(then)](const std::string&, bool, void*) { then(); });
    change();
    animator.commit();
}

}  // namespace

/// The popover's frame: a rounded box with the arrow on one side, the content inside.
class PopoverController::FrameView : public View {
public:
    FrameView() {
        // The area around the rounded corners and beside the arrow is left transparent.
        setOpaque(false);
        setContentMode(ContentMode::Redraw);
    }

    PopoverArrowDirection arrow = PopoverArrowDirectionLeft;
    /// Where the arrow's tip stands along its side, from the side's start.
    float arrowAt = 0;

    /// The box without the arrow, in the frame view's coordinates.
    CGRect box() const {
        // The arrow's strip is taken off the side it stands on. For example, bounds of 100 by 60
        // with an Up arrow give a box at y 20 and 40 high. Down and Right keep the origin and only
        // shrink the size.
        CGRect box = bounds();
        switch (arrow) {
            case PopoverArrowDirectionUp:
                box.origin.y += kArrowLength;
                box.size.height -= kArrowLength;
                break;
            case PopoverArrowDirectionDown:
                box.size.height -= kArrowLength;
                break;
            case PopoverArrowDirectionLeft:
                box.origin.x += kArrowLength;
                box.size.width -= kArrowLength;
                break;
            default:
                box.size.width -= kArrowLength;
                break;
        }
        return box;
    }

    void drawRect(CGRect) override {
        cairo_t* cr = GraphicsContext::current()->cairo();
        const CGRect b = box();
        const double x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height, r = kCornerRadius;
        constexpr double quarter = std::numbers::pi / 2;
        cairo_new_path(cr);
        // Four corner arcs in turn; cairo_arc draws the straight edge from each arc's end to the
        // next arc's start.
        cairo_arc(cr, x + w - r, y + r, r, -quarter, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, quarter);
        cairo_arc(cr, x + r, y + h - r, r, quarter, 2 * quarter);
        cairo_arc(cr, x + r, y + r, r, 2 * quarter, 3 * quarter);
        cairo_close_path(cr);
        // The arrow: a triangle from the box's side to the tip.
        const CGRect all = bounds();
        // The triangle is added to the same path as the box, so the single cairo_fill paints both.
        // arrowAt is in the frame view's own coordinates, as place() measures it from the frame's
        // origin.
        const double at = arrowAt, half = kArrowHalfWidth;
        switch (arrow) {
            case PopoverArrowDirectionUp:
                triangle(cr, at - half, y, at, all.origin.y, at + half, y);
                break;
            case PopoverArrowDirectionDown:
                triangle(cr, at - half, y + h, at, CGRectGetMaxY(all), at + half, y + h);
                break;
            case PopoverArrowDirectionLeft:
                triangle(cr, x, at - half, all.origin.x, at, x, at + half);
                break;
            default:
                triangle(cr, x + w, at - half, CGRectGetMaxX(all), at, x + w, at + half);
                break;
        }
        cairo_set_source_rgba(cr, kFrameColor.red, kFrameColor.green, kFrameColor.blue, kFrameColor.alpha);
        cairo_fill(cr);
    }

private:
    // A closed subpath; filling it does not consume the path.
    static void triangle(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3) {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_line_to(cr, x3, y3);
        cairo_close_path(cr);
    }
};

/// Lies over the whole window under the popover: takes every touch outside it except those on
/// the passthrough views, which it lets through to what lies below.
class PopoverController::Catcher : public View {
public:
    // owner_ is not retained. forget() clears it in the destructor and at dismissal, so a catcher
    // still fading or left in the window calls back into nothing.
    explicit Catcher(PopoverController* owner) : owner_(owner) {}
    void forget() { owner_ = nullptr; }

    bool pointInside(CGPoint point, Event* event) override {
        // A forgotten catcher claims no point, so touches reach what lies below while it fades.
        if (!View::pointInside(point, event)) return false;
        if (!owner_) return false;
        FrameView* frame = owner_->frameView_.get();
        // Points on the frame are claimed, so they stay within the catcher and its subviews rather
        // than reaching views below.
        if (frame && frame->pointInside(frame->convertPointFromView(point, this), event)) return true;
        // A passthrough view counts only if it is in the same window and not hidden. Returning
        // false lets hit testing move on to it.
        for (const Ref<View>& view : owner_->passthroughViews_)
            if (view->window() == window() && !view->isHidden() &&
                view->pointInside(view->convertPointFromView(point, this), event))
                return false;
        return true;
    }

    // Outside touches end here.
    void touchesBegan(const TouchSet&, Event*) override {
        // Only a touch beginning on the catcher itself lands here. The empty overrides below keep
        // later phases from going up the responder chain.
        if (owner_) owner_->outsideTouch();
    }
    void touchesMoved(const TouchSet&, Event*) override {}
    void touchesEnded(const TouchSet&, Event*) override {}
    void touchesCancelled(const TouchSet&, Event*) override {}

private:
    PopoverController* owner_;
};

PopoverController::PopoverController(ViewController* contentViewController)
    : content_(contentViewController) {}

// The catcher may still be in the window, for example while it fades or if the popover was never
// dismissed.
PopoverController::~PopoverController() {
    // Nothing of the popover stays on the screen, nor calls back.
    if (catcher_) {
        catcher_->forget();
        catcher_->removeFromSuperview();
    }
}

View* PopoverController::frameView() const { return frameView_.get(); }

CGSize PopoverController::popoverContentSize() const {
    // A size given by setPopoverContentSize wins over what the controller asks for.
    if (contentSize_) return *contentSize_;
    return content_ ? content_->contentSizeForViewInPopover() : CGSizeZero;
}

void PopoverController::setPopoverContentSize(CGSize size, bool animated) {
    contentSize_ = size;
    // While hidden the size is only stored, and the next presentation's place() uses it.
    if (visible_) changeMaybeAnimated(animated, "popoverContentSize", [this] { place(); });
}

void PopoverController::setContentViewController(ViewController* controller, bool animated) {
    if (controller == content_) return;
    // The old content leaves without animation; only the new content's placement may animate.
    if (visible_ && content_) {
        content_->viewWillDisappear(false);
        content_->view()->removeFromSuperview();
        content_->viewDidDisappear(false);
    }
    content_ = controller;
    // While hidden the controller is only stored, and it is added at the next presentation.
    if (!visible_ || !content_) return;
    content_->viewWillAppear(animated);
    frameView_->addSubview(content_->view());
    changeMaybeAnimated(animated, "popoverContent", [this] { place(); });
    content_->viewDidAppear(animated);
}

void PopoverController::presentPopoverFromRect(CGRect rect, View* view, unsigned permittedArrowDirections,
                                               bool animated) {
    Window* window = view ? view->window() : nullptr;
    if (!window) {
        logMessage("PopoverController: a popover needs a view in a window to point at");
        return;
    }
    // Presenting again closes the current popover at once, so every presentation gets a new
    // catcher and frame.
    if (visible_) dismissPopoverAnimated(false);
    catcher_ = makeRef<Catcher>(this);
    catcher_->setTransform(window->uprightTransform());
    catcher_->setFrame(window->bounds());
    frameView_ = makeRef<FrameView>();
    catcher_->addSubview(frameView_);
    window->addSubview(catcher_);
    // place() works in the catcher's coordinates, so the anchor is converted once here.
    anchor_ = catcher_->convertRectFromView(rect, view);
    // Unknown bits are dropped, and if nothing is left every side is allowed: 16 becomes 0 and
    // then Any. This keeps place() always with at least one side to choose.
    permittedDirections_ = permittedArrowDirections & PopoverArrowDirectionAny;
    if (!permittedDirections_) permittedDirections_ = PopoverArrowDirectionAny;
    visible_ = true;

    if (content_) {
        content_->viewWillAppear(animated);
        frameView_->addSubview(content_->view());
    }
    // The frame is placed before the fade starts, so it fades in where it will stay.
    place();
    // Captured so that viewDidAppear reaches the controller shown now, even if the content is
    // replaced before the fade ends.
    const Ref<ViewController> shown = content_;
    // Alpha is set to 0 outside the animation, and only the change back to 1 is animated.
    if (animated) catcher_->setAlpha(0);
    changeMaybeAnimated(
        animated, "popoverPresent", [this] { catcher_->setAlpha(1); },
        [shown, animated] {
            if (shown) shown->viewDidAppear(animated);
        });
}

void PopoverController::dismissPopoverAnimated(bool animated) {
    if (!visible_) return;
    // Cleared first, so a second call during the fade returns at once.
    visible_ = false;
    // Touches go through it while it fades.
    catcher_->forget();
    // These local references keep the old catcher and frame alive until the completion, even if a
    // new presentation replaces catcher_ and frameView_ meanwhile.
    const Ref<View> catcher = catcher_, frame = frameView_;
    const Ref<ViewController> shown = content_;
    if (shown) shown->viewWillDisappear(animated);
    changeMaybeAnimated(
        animated, "popoverDismiss", [&catcher] { catcher->setAlpha(0); },
        [catcher, frame, shown, animated] {
            catcher->removeFromSuperview();
            // Unless it went on to show elsewhere meanwhile.
            if (shown && shown->view()->superview() == frame) {
                shown->view()->removeFromSuperview();
                shown->viewDidDisappear(animated);
            }
        });
}

void PopoverController::outsideTouch() {
    if (!visible_) return;
    // This keeps the controller alive through the delegate callbacks, which may release it.
    const Ref<PopoverController> self(this);
    // A veto leaves the popover shown, and the touch is still swallowed.
    if (delegate_ && !delegate_->popoverControllerShouldDismissPopover(*this)) return;
    dismissPopoverAnimated(true);
    if (delegate_) delegate_->popoverControllerDidDismissPopover(*this);
}

void PopoverController::place() {
    const CGRect area = CGRectInset(catcher_->bounds(), kScreenMargin, kScreenMargin);
    // Content larger than the screen (less its margin, the frame and the arrow, wherever the arrow
    // stands) is shown cut to that size: a scrolling content scrolls through the rest.
    CGSize content = popoverContentSize();
    // Content is cut to the room left inside the area. For example, an area 300 wide with a border
    // of 8 and an arrow of 20 leaves at most 264. The result is never negative.
    content.width =
        std::max(0.0f, std::min(content.width, area.size.width - 2 * kFrameBorder - kArrowLength));
    content.height =
        std::max(0.0f, std::min(content.height, area.size.height - 2 * kFrameBorder - kArrowLength));
    const CGSize box = CGSizeMake(content.width + 2 * kFrameBorder, content.height + 2 * kFrameBorder);
    auto frameFor = [&](PopoverArrowDirection arrow) {
        const bool alongX = pointsAlongX(arrow);
        const CGSize size = alongX ? CGSizeMake(box.width + kArrowLength, box.height)
                                   : CGSizeMake(box.width, box.height + kArrowLength);
        CGPoint origin;
        if (alongX) {
            // Left points left, so the popover stands to the anchor's right. On the main axis the
            // frame is not clamped, so the fit test below can reject it.
            origin.x =
                arrow == PopoverArrowDirectionLeft ? CGRectGetMaxX(anchor_) : anchor_.origin.x - size.width;
            origin.y = within(CGRectGetMidY(anchor_) - size.height / 2, area.origin.y,
                              CGRectGetMaxY(area) - size.height);
        } else {
            origin.y =
                arrow == PopoverArrowDirectionUp ? CGRectGetMaxY(anchor_) : anchor_.origin.y - size.height;
            origin.x = within(CGRectGetMidX(anchor_) - size.width / 2, area.origin.x,
                              CGRectGetMaxX(area) - size.width);
        }
        return CGRect{origin, size};
    };
    // The first permitted side is kept as the fallback, and the first permitted side whose frame
    // lies wholly in the area wins.
    const PopoverArrowDirection order[] = {PopoverArrowDirectionUp, PopoverArrowDirectionDown,
                                           PopoverArrowDirectionLeft, PopoverArrowDirectionRight};
    std::optional<PopoverArrowDirection> chosen;
    for (PopoverArrowDirection arrow : order) {
        if (!(permittedDirections_ & arrow)) continue;
        if (!chosen) chosen = arrow;
        const CGRect frame = frameFor(arrow);
        if (CGRectGetMinX(frame) >= CGRectGetMinX(area) && CGRectGetMaxX(frame) <= CGRectGetMaxX(area) &&
            CGRectGetMinY(frame) >= CGRectGetMinY(area) && CGRectGetMaxY(frame) <= CGRectGetMaxY(area)) {
            chosen = arrow;
            break;
        }
    }
    // Always set, since permittedDirections_ holds at least one of the four bits.
    arrowDirection_ = *chosen;
    const CGRect frame = frameFor(arrowDirection_);
    frameView_->arrow = arrowDirection_;
    // The tip points at the anchor's middle, kept clear of the rounded corners.
    const float margin = kFrameBorder + kCornerRadius + kArrowHalfWidth;
    frameView_->arrowAt =
        pointsAlongX(arrowDirection_)
            ? within(CGRectGetMidY(anchor_) - frame.origin.y, margin, frame.size.height - margin)
            : within(CGRectGetMidX(anchor_) - frame.origin.x, margin, frame.size.width - margin);
    frameView_->setFrame(frame);
    frameView_->setNeedsDisplay();
    if (content_) {
        // The content sits inside the box, inset by the border, at the possibly cut size.
        const CGRect inside = frameView_->box();
        content_->view()->setFrame(CGRectMake(inside.origin.x + kFrameBorder, inside.origin.y + kFrameBorder,
                                              content.width, content.height));
    }
}

}  // namespace platform::ui
