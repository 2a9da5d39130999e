#pragma once

#include "platform/graphics/Image.h"
#include "tests/support/GLFixture.h"

namespace testsupport {

/// The premultiplied pixel of a window snapshot at screen (x, y), origin top-left.
inline RGBA pixelAt(const platform::Image& image, int x, int y) {
    if (x < 0 || y < 0 || unsigned(x) >= image.width() || unsigned(y) >= image.height()) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the snapshot";
        return {};
    }
    const std::uint8_t* p = &image.raster().rgba[(std::size_t(y) * image.width() + unsigned(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

inline constexpr RGBA kClear{0, 0, 0, 0};
inline constexpr RGBA kRed{255, 0, 0, 255};
inline constexpr RGBA kBlue{0, 0, 255, 255};

}  // namespace testsupport
