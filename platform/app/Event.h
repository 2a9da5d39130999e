#pragma once

#include "platform/app/TouchSet.h"
#include "platform/foundation/Object.h"

namespace platform {

/// One touch event: when it happened and every touch in contact at that moment (including the
/// ones whose phase this event reports).
class Event : public Object {
public:
    Event(double timestamp, TouchSet allTouches)
        : timestamp_(timestamp), allTouches_(std::move(allTouches)) {}

    double timestamp() const { return timestamp_; }
    const TouchSet& allTouches() const { return allTouches_; }

private:
    double timestamp_;
    TouchSet allTouches_;
};

}  // namespace platform
