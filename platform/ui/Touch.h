#pragma once

#include "platform/app/Touch.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace platform::ui {

class View;
class Window;

/// One finger on the toolkit's window: a contact of the screen, seen in the window's portrait
/// points. It belongs to the view it landed on for its whole life, wherever it moves.
class Touch : public Object {
public:
    Touch(platform::Touch* contact, Window* window, View* view);

    /// The location in `view`'s coordinates (nullptr: the window's).
    CGPoint locationInView(const View* view) const;
    CGPoint previousLocationInView(const View* view) const;
    TouchPhase phase() const { return contact_->phase(); }
    unsigned tapCount() const { return contact_->tapCount(); }
    double timestamp() const { return contact_->timestamp(); }
    View* view() const { return view_.get(); }
    Window* window() const { return window_.get(); }
    /// The screen's contact.
    platform::Touch* contact() const { return contact_.get(); }

private:
    CGPoint fromScreen(CGPoint point, const View* view) const;

    Ref<platform::Touch> contact_;
    Ref<Window> window_;
    Ref<View> view_;
};

}  // namespace platform::ui
