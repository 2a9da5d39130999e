#pragma once

#include "platform/foundation/Geometry.h"

namespace platform {

/// The device's screen: its bounds in points (landscape, origin 0) and its points-to-pixels scale,
/// both from the device profile.
class Screen {
public:
    static CGRect bounds();
    static float scale();
};

}  // namespace platform
