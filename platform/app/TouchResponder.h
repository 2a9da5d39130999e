#pragma once

#include "platform/app/Touch.h"

namespace platform {

class TouchSet;
class Event;

/// Receives the touches of a window, one call per event and phase, in the order they happened.
/// Every method is optional.
class TouchResponder {
public:
    virtual void touchesBegan(const TouchSet&, Event*) {}
    virtual void touchesMoved(const TouchSet&, Event*) {}
    virtual void touchesEnded(const TouchSet&, Event*) {}
    virtual void touchesCancelled(const TouchSet&, Event*) {}

protected:
    ~TouchResponder() = default;
};

/// Calls the receiver's touch method for `phase` (a responder, or anything with the same four).
template <class Receiver, class Touches, class TouchEvent>
void sendTouches(Receiver& receiver, TouchPhase phase, const Touches& touches, TouchEvent* event) {
    switch (phase) {
        case TouchPhase::Began:
            receiver.touchesBegan(touches, event);
            break;
        case TouchPhase::Moved:
            receiver.touchesMoved(touches, event);
            break;
        case TouchPhase::Ended:
            receiver.touchesEnded(touches, event);
            break;
        case TouchPhase::Cancelled:
            receiver.touchesCancelled(touches, event);
            break;
    }
}

}  // namespace platform
