#pragma once

#include <utility>

#include "platform/app/TouchSet.h"
#include "platform/foundation/Object.h"

namespace platform {

/// One touch event: when it happened and every touch in contact at that moment (including the
/// ones whose phase this event reports). `Touches` is the set type of the touches' owner.
template <class Touches>
class TouchEvent : public Object {
public:
    TouchEvent(double timestamp, Touches allTouches)
        : timestamp_(timestamp), allTouches_(std::move(allTouches)) {}

    double timestamp() const { return timestamp_; }
    const Touches& allTouches() const { return allTouches_; }

private:
    double timestamp_;
    Touches allTouches_;
};

/// A touch event of a window's root view.
class Event : public TouchEvent<TouchSet> {
public:
    using TouchEvent::TouchEvent;
};

}  // namespace platform
