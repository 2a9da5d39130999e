#pragma once

namespace platform {

/// A colour as the drawing calls take it: straight (not premultiplied) components from 0 to 1.
struct Color {
    float red = 0, green = 0, blue = 0, alpha = 0;

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }

    bool operator==(const Color&) const = default;
};

}  // namespace platform
