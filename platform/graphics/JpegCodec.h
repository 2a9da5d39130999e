#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/Image.h"

namespace platform {

bool looksLikeJpeg(std::span<const std::uint8_t> bytes);

/// Grey or colour JPEG (baseline or progressive) as opaque 8-bit RGBA; nothing for malformed or
/// truncated data, or a picture of more than 100 scans. CMYK JPEGs are not read.
std::optional<ImageRaster> decodeJpeg(std::span<const std::uint8_t> bytes);

/// The size in the JPEG's header (up to its first scan), read alone; nothing when it does not read.
std::optional<PixelSize> jpegPixelSize(std::span<const std::uint8_t> bytes);

/// JPEG at `quality` 0 to 1; transparent parts come out over black. Empty if encoding failed.
std::vector<std::uint8_t> encodeJpeg(const Image& image, float quality);

}  // namespace platform
