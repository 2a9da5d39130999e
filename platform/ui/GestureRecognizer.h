#pragma once

#include <functional>

#include "platform/foundation/Object.h"

namespace platform::ui {

class Event;
class TouchSet;
class View;

/// Watches the touches of its view (and of the views in it) before they reach them, and calls its
/// action when it recognises its gesture. Once it has, the views' touches are cancelled and the
/// rest of the gesture goes to the recognizer alone. A subclass reads the touches and moves the
/// state; it is reset when the last touch ends.
class GestureRecognizer : public Object {
public:
    enum class State { Possible, Began, Changed, Recognized, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action) : action_(std::move(action)) {}

    View* view() const { return view_; }
    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    /// Seconds the beginning of a touch waits before it reaches the views, so that the recognizer
    /// can claim the touch first and the views never see it (0, the default: no wait). The wait
    /// ends early when the recognizer fails, and a touch that ends meanwhile reaches the views
    /// whole, beginning and end together.
    double touchesBeganDelay() const { return touchesBeganDelay_; }
    void setTouchesBeganDelay(double seconds) { touchesBeganDelay_ = seconds; }

    virtual void touchesBegan(const TouchSet&, Event*) {}
    virtual void touchesMoved(const TouchSet&, Event*) {}
    virtual void touchesEnded(const TouchSet&, Event*) {}
    virtual void touchesCancelled(const TouchSet&, Event*) {}

    /// Back to Possible for the next gesture.
    virtual void reset() { state_ = State::Possible; }

protected:
    ~GestureRecognizer() override = default;
    /// Began, Changed and Recognized call the action.
    void setState(State state);

private:
    friend class View;
    Action action_;
    View* view_ = nullptr;
    State state_ = State::Possible;
    bool enabled_ = true;
    double touchesBeganDelay_ = 0;
};

}  // namespace platform::ui
