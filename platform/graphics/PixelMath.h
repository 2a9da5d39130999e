#pragma once

#include <cstddef>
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

/// Copies `count` pixels kept as native 32-bit ARGB words (cairo's layout) as R, G, B, A bytes.
inline void argbWordsToRGBA(const std::uint32_t* words, std::size_t count, std::uint8_t* rgba) {
    for (std::size_t i = 0; i < count; ++i, rgba += 4) {
        const std::uint32_t argb = words[i];
        rgba[0] = static_cast<std::uint8_t>(argb >> 16);
        rgba[1] = static_cast<std::uint8_t>(argb >> 8);
        rgba[2] = static_cast<std::uint8_t>(argb);
        rgba[3] = static_cast<std::uint8_t>(argb >> 24);
    }
}

}  // namespace platform::pixel
