/*
 * Turns a screen contact's points into the toolkit's: the screen converts a point into the
 * window's points, and the view then converts it from the window, so every location query goes
 * through fromScreen.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

Touch::Touch(platform::Touch* contact, Window* window, View* view)
    : contact_(contact), window_(window), view_(view) {}

CGPoint Touch::fromScreen(CGPoint point, const View* view) const {
    const CGPoint inWindow = window_->screen().screenToWindow(point);
    return view ? view->convertPointFromView(inWindow, window_.get()) : inWindow;
}

CGPoint Touch::locationInView(const View* view) const {
    // The contact is asked with no view, and fromScreen treats the point as screen points.
    return fromScreen(contact_->locationInView(nullptr), view);
}

CGPoint Touch::previousLocationInView(const View* view) const {
    return fromScreen(contact_->previousLocationInView(nullptr), view);
}

}  // namespace platform::ui
