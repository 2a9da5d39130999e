#pragma once

#include <initializer_list>

#include "platform/app/Touch.h"
#include "platform/app/TouchSet.h"
#include "platform/foundation/Ref.h"

namespace testsupport {

/// A touch at `location` (window points, y down) in `phase`, as the tracker would hand it over but
/// made without one, so a test can start from any phase (tap count 1, time 0).
platform::Ref<platform::Touch> touchAt(platform::CGPoint location,
                                       platform::TouchPhase phase = platform::TouchPhase::Began,
                                       platform::View* view = nullptr);

/// One such touch per location, all in `phase`, in the order given.
platform::TouchSet touchesAt(std::initializer_list<platform::CGPoint> locations,
                             platform::TouchPhase phase = platform::TouchPhase::Began,
                             platform::View* view = nullptr);

}  // namespace testsupport
