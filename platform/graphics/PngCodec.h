#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/Image.h"

namespace platform {

bool looksLikePng(std::span<const std::uint8_t> bytes);

/// Any PNG (grey, palette, 16-bit, interlaced, with or without transparency) as 8-bit RGBA;
/// nothing for malformed or truncated data.
std::optional<ImageRaster> decodePng(std::span<const std::uint8_t> bytes);

/// The size in the PNG's header, which is read and checked alone; nothing when it does not read.
std::optional<PixelSize> pngPixelSize(std::span<const std::uint8_t> bytes);

enum class PngCompression {
    Smallest,  // zlib's default level and adaptive row filters: for files that are kept
    None,      // stored, unfiltered: for data decoded again at once and dropped
};

/// PNG with straight alpha (RGB when the image is opaque); empty if encoding failed.
std::vector<std::uint8_t> encodePng(const Image& image,
                                    PngCompression compression = PngCompression::Smallest);

}  // namespace platform
