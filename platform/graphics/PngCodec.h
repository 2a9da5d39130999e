#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/Image.h"

namespace platform {

bool looksLikePng(std::span<const std::uint8_t> bytes);

/// Any PNG (grey, palette, 16-bit, interlaced, with or without transparency) as 8-bit RGBA;
/// nothing for malformed or truncated data, or for more than 1 MiB or 64 chunks before the image
/// data. Ancillary chunks (text, colour profiles) are skipped unread, and decompression stops at
/// the last row.
std::optional<ImageRaster> decodePng(std::span<const std::uint8_t> bytes);

/// The size in the PNG's header, read and checked alone with the chunks up to the image data (none
/// decompressed, within the budget decoding has); nothing when it does not read.
std::optional<PixelSize> pngPixelSize(std::span<const std::uint8_t> bytes);

enum class PngCompression {
    Smallest,  // zlib's default level and adaptive row filters: for files that are kept
    None,      // stored, unfiltered: for data decoded again at once and dropped
};

/// PNG with straight alpha (RGB when the image is opaque); empty if encoding failed.
std::vector<std::uint8_t> encodePng(const Image& image,
                                    PngCompression compression = PngCompression::Smallest);

}  // namespace platform
