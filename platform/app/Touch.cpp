/*
 * A touch keeps its locations in window points. View-relative points are worked out on request by
 * subtracting the view's origin in the window.
 */
#include "platform/app/Touch.h"

#include "platform/app/View.h"

namespace platform {

namespace {
CGPoint inView(CGPoint windowPoint, const View* view) {
    if (!view) return windowPoint;
    CGPoint origin = view->frameInWindow().origin;
    // For example, a view whose frame in the window starts at (40, 10) sees window point (50, 30)
    // as (10, 20).
    return CGPointMake(windowPoint.x - origin.x, windowPoint.y - origin.y);
}
}  // namespace

Touch::Touch(View* view, CGPoint location, TouchPhase phase, unsigned tapCount, double timestamp)
    : view_(view),
      location_(location),
      previousLocation_(location),
      phase_(phase),
      tapCount_(tapCount),
      timestamp_(timestamp) {}

CGPoint Touch::locationInView(const View* view) const { return inView(location_, view); }

CGPoint Touch::previousLocationInView(const View* view) const { return inView(previousLocation_, view); }

}  // namespace platform
