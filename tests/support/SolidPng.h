/*
 * Encodes a PNG of one colour: it fills an RGBA raster with the same four bytes per pixel, wraps
 * it in an image and returns the encoded bytes as a string, ready to serve or write as a file.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Ref.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"

namespace testsupport {

/// A PNG of one straight-alpha colour.
inline std::string solidPng(unsigned width, unsigned height, std::uint8_t red, std::uint8_t green,
                            std::uint8_t blue, std::uint8_t alpha = 255) {
    platform::ImageRaster raster;
    EXPECT_TRUE(raster.allocate(width, height));
    // Opaque colours mark the fourth byte as padding; any other alpha is kept as straight alpha.
    raster.alphaInfo = alpha == 255 ? platform::ImageAlphaInfo::NoneSkipLast : platform::ImageAlphaInfo::Last;
    for (std::size_t i = 0; i < raster.byteCount(); i += 4) {
        raster.rgba[i] = red;
        raster.rgba[i + 1] = green;
        raster.rgba[i + 2] = blue;
        raster.rgba[i + 3] = alpha;
    }
    auto image = platform::Ref<platform::Image>(platform::Image::imageWithRaster(std::move(raster)));
    const std::vector<std::uint8_t> png = platform::encodePng(*image);
    return {png.begin(), png.end()};
}

}  // namespace testsupport
