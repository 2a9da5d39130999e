#pragma once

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

}  // namespace platform
