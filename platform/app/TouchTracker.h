#pragma once

#include <cstdint>
#include <vector>

#include "platform/app/Touch.h"
#include "platform/foundation/Ref.h"

namespace platform {

class View;
class Window;
class TouchSet;
class TouchResponder;

/// Turns a window's raw contacts (fingers keyed by device and finger id, and the mouse as one
/// more finger) into Touch objects and hands each change to the window's overlay when it claimed
/// the contact as it began, else to the subview of the window's root view it began on while that
/// subview stays in the window (after that to no one), else to the root view. A contact keeps its Touch and
/// its owner until it ends, even when the device reuses the finger id for a later contact. Each owner's
/// events list only its own touches.
class TouchTracker {
public:
    struct Contact {
        std::int64_t device;
        std::int64_t finger;
        bool operator==(const Contact&) const = default;
    };
    static constexpr Contact mouse{INT64_MIN, 0};

    explicit TouchTracker(Window* window) : window_(window) {}

    /// tapCount 0 counts taps here (quick repeated taps at the same place); otherwise it is given.
    void began(Contact contact, CGPoint location, double timestamp, unsigned tapCount = 0);
    void moved(Contact contact, CGPoint location, double timestamp);
    void ended(Contact contact, CGPoint location, double timestamp);
    /// Cancels every contact still down (the window lost the user's attention).
    void cancelAll(double timestamp);

private:
    struct Active {
        Contact contact;
        Ref<Touch> touch;
        bool toOverlay;
        bool onSubview;  // began on a subview of the root view, not on the root view itself
    };
    Active* find(Contact contact);
    void deliver(TouchPhase phase, const TouchSet& changed, double timestamp);
    /// The touches of `owner` (the overlay when nullptr) among the active ones.
    void deliverTo(TouchResponder& responder, const View* owner, TouchPhase phase, const TouchSet& changed,
                   double timestamp);
    /// The view that gets a touch not claimed by the overlay.
    View* receiverOf(const Active& active) const;
    unsigned countTap(CGPoint location, double timestamp) const;

    Window* window_;
    std::vector<Active> active_;
    CGPoint lastTapLocation_;
    double lastTapTime_ = -1;
    unsigned lastTapCount_ = 0;
};

}  // namespace platform
