#pragma once

#include <cstdint>

namespace platform::pixel {

/// round(a * b / 255) for bytes, exactly.
constexpr std::uint8_t multiply(unsigned a, unsigned b) {
    const unsigned t = a * b + 128;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

/// The straight colour of a premultiplied component (0 under full transparency).
constexpr std::uint8_t unpremultiply(unsigned colour, unsigned alpha) {
    if (alpha == 0) return 0;
    const unsigned straight = (colour * 255 + alpha / 2) / alpha;
    return static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
}

/// Premultiplied source over premultiplied destination, one component.
constexpr std::uint8_t over(unsigned source, unsigned sourceAlpha, unsigned destination) {
    const unsigned sum = source + multiply(destination, 255 - sourceAlpha);
    return static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
}

}  // namespace platform::pixel
