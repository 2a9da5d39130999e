#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace platform {

class View;
class TouchTracker;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// One finger on the screen (the mouse counts as one finger): the same object from the moment
/// the contact begins until it ends or is cancelled. Locations are in points, y down.
class Touch : public Object {
public:
    /// A contact at `location` (window points) whose previous location is the same.
    Touch(View* view, CGPoint location, TouchPhase phase, unsigned tapCount, double timestamp);

    /// The location in the coordinates of `view` (nullptr: the window's).
    CGPoint locationInView(const View* view) const;
    CGPoint previousLocationInView(const View* view) const;
    TouchPhase phase() const { return phase_; }
    unsigned tapCount() const { return tapCount_; }
    /// Seconds since the program started, of the last change.
    double timestamp() const { return timestamp_; }
    /// The view the contact began in: the front-most one under it that takes touches.
    View* view() const { return view_.get(); }

private:
    friend class TouchTracker;
    Ref<View> view_;
    CGPoint location_;
    CGPoint previousLocation_;
    TouchPhase phase_;
    unsigned tapCount_;
    double timestamp_;
};

}  // namespace platform
