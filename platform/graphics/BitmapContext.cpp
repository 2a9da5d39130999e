#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/Image.h"
#include "platform/graphics/PixelMath.h"

namespace platform {

BitmapContext::BitmapContext(std::uint8_t* pixels, unsigned width, unsigned height, BitmapLayout layout)
    : pixels_(pixels), width_(width), height_(height), layout_(layout) {}

void BitmapContext::clear() {
    const std::size_t count = std::size_t{width_} * height_;
    if (layout_ != BitmapLayout::RGBX) {
        std::memset(pixels_, 0, count * bytesPerPixel(layout_));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* pixel = pixels_ + i * 4;
        std::fill_n(pixel, 3, 0);
        pixel[3] = 0xFF;
    }
}

void BitmapContext::drawImage(const Image& image) {
    const ImageRaster& raster = image.raster();
    const bool premultiplied = raster.isPremultiplied();
    const unsigned columns = std::min(width_, raster.width);
    const unsigned rows = std::min(height_, raster.height);
    const unsigned step = bytesPerPixel(layout_);
    for (unsigned y = 0; y < rows; ++y) {
        const std::uint8_t* source = raster.rgba.get() + std::size_t{y} * raster.width * 4;
        std::uint8_t* target = pixels_ + std::size_t{y} * bytesPerRow();
        for (unsigned x = 0; x < columns; ++x, source += 4, target += step) {
            const unsigned alpha = source[3];
            if (layout_ == BitmapLayout::A8) {
                target[0] = pixel::over(alpha, alpha, target[0]);
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                const unsigned colour = premultiplied ? source[c] : pixel::multiply(source[c], alpha);
                target[c] = pixel::over(colour, alpha, target[c]);
            }
            target[3] = layout_ == BitmapLayout::RGBX ? 0xFF : pixel::over(alpha, alpha, target[3]);
        }
    }
}

}  // namespace platform
