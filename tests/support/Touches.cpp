/*
 * Makes free-standing touches for tests: touchAt builds one with tap count 1 and time 0, and
 * touchesAt adds one such touch per location to a set.
 */
#include "tests/support/Touches.h"

namespace testsupport {

platform::Ref<platform::Touch> touchAt(platform::CGPoint location, platform::TouchPhase phase,
                                       platform::View* view) {
    return platform::makeRef<platform::Touch>(view, location, phase, 1u, 0.0);
}

platform::TouchSet touchesAt(std::initializer_list<platform::CGPoint> locations, platform::TouchPhase phase,
                             platform::View* view) {
    platform::TouchSet touches;
    for (platform::CGPoint location : locations) touches.add(touchAt(location, phase, view));
    return touches;
}

}  // namespace testsupport
