/*
 * Draws and drives a spinner. startAnimating schedules a repeating main-run-loop timer that moves
 * step_ on by one spoke every kStepInterval and asks for a redraw. drawRect paints kSpokes
 * round-capped strokes, each fainter the further it is behind step_. Whether the view is animating
 * is just whether the timer exists; stopAnimating invalidates the timer and drops it, and
 * hidesWhenStopped_ decides whether stopping also hides the view.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/GraphicsContext.h"

namespace platform::ui {

namespace {
// WhiteLarge is 37 by 37; White and Gray are both 20 by 20.
CGSize sizeOf(ActivityIndicatorStyle style) {
    return style == ActivityIndicatorStyle::WhiteLarge ? CGSizeMake(37, 37) : CGSizeMake(20, 20);
}
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : View(CGRect{CGPointZero, sizeOf(style)}), style_(style) {
    // The view starts stopped, so it starts hidden, matching the default hidesWhenStopped_ of
    // true.
    setUserInteractionEnabled(false);
    setHidden(true);
    setNeedsDisplay();
}

// Invalidates the timer, whose callback captures this.
ActivityIndicatorView::~ActivityIndicatorView() { stopAnimating(); }

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating() {
    // A second start is a no-op, so at most one timer ever steps the spinner.
    if (timer_) return;
    setHidden(false);
    timer_ = RunLoop::main().scheduleTimer(kStepInterval, true, [this](Timer&) {
        // Wraps round: step 11 becomes 0.
        step_ = (step_ + 1) % kSpokes;
        setNeedsDisplay();
    });
}

void ActivityIndicatorView::stopAnimating() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While animating the view stays visible, and the new setting only shows at the next stop.
    if (!timer_) setHidden(hides);
}

void ActivityIndicatorView::drawRect(CGRect) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    cairo_t* cairo = context->cairo();
    const CGRect box = bounds();
    // For 37 by 37, radius is 18.5, the line width is about 4.07, and each spoke runs from 9.25 to
    // about 15.7 from the centre.
    const double radius = std::min(box.size.width, box.size.height) / 2;
    cairo_translate(cairo, box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cairo, radius * 0.22);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The brightest spoke leads; the ones behind it fade.
        const int behind = (step_ - spoke + kSpokes) % kSpokes;
        const double shade = style_ == ActivityIndicatorStyle::Gray ? 0.35 : 1;
        cairo_set_source_rgba(cairo, shade, shade, shade, 1.0 - behind * 0.07);
        const double angle = spoke * 2 * std::numbers::pi / kSpokes;
        // Cosine is negated so that spoke 0 points up when y grows downward, and rising angles go
        // clockwise.
        const double sin = std::sin(angle), cos = -std::cos(angle);
        cairo_move_to(cairo, sin * radius * 0.5, cos * radius * 0.5);
        cairo_line_to(cairo, sin * radius * 0.85, cos * radius * 0.85);
        cairo_stroke(cairo);
    }
}

CGSize ActivityIndicatorView::sizeThatFits(CGSize) const { return sizeOf(style_); }

}  // namespace platform::ui
