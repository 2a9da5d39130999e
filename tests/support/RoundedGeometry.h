#pragma once

#include <cmath>
#include <string>

#include "platform/foundation/GeometryStrings.h"

namespace testsupport {

/// A rectangle's string to a hundredth of a point: a quarter turn leaves rounding dust.
inline std::string roundedRect(platform::CGRect rect) {
    const auto r = [](float v) { return std::round(v * 100) / 100 + 0.0f; };
    return platform::NSStringFromCGRect(
        platform::CGRectMake(r(rect.origin.x), r(rect.origin.y), r(rect.size.width), r(rect.size.height)));
}

}  // namespace testsupport
