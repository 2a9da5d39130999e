#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/Image.h"
#include "platform/graphics/PixelMath.h"

namespace platform {

BitmapContext::BitmapContext(std::uint8_t* pixels, unsigned width, unsigned height, BitmapLayout layout)
    : pixels_(pixels), width_(width), height_(height), layout_(layout) {}

void BitmapContext::clearPixels(std::uint8_t* first, std::size_t count) {
    if (layout_ != BitmapLayout::RGBX) {
        std::memset(first, 0, count * bytesPerPixel(layout_));
        return;
    }
    for (std::uint8_t* pixel = first; pixel != first + count * 4; pixel += 4) {
        std::fill_n(pixel, 3, 0);
        pixel[3] = 0xFF;
    }
}

void BitmapContext::clear() { clearPixels(pixels_, std::size_t{width_} * height_); }

void BitmapContext::copyOpaqueRows(const Image& image, unsigned columns, unsigned rows) {
    // An opaque image replaces what it covers: its pixels (alpha 0xFF) are the result in both
    // four-byte layouts.
    const ImageRaster& raster = image.raster();
    for (unsigned y = 0; y < rows; ++y)
        std::memcpy(pixels_ + std::size_t{y} * bytesPerRow(),
                    raster.rgba.get() + std::size_t{y} * raster.width * 4, std::size_t{columns} * 4);
}

void BitmapContext::clearAndDrawImage(const Image& image) {
    const unsigned columns = std::min(width_, image.width());
    const unsigned rows = std::min(height_, image.height());
    if (!isOpaque(image.alphaInfo()) || layout_ == BitmapLayout::A8) {
        clear();
        drawImage(image);
        return;
    }
    drawImage(image);
    const unsigned step = bytesPerPixel(layout_);
    for (unsigned y = 0; y < rows; ++y)
        clearPixels(pixels_ + std::size_t{y} * bytesPerRow() + std::size_t{columns} * step, width_ - columns);
    clearPixels(pixels_ + std::size_t{rows} * bytesPerRow(), std::size_t{height_ - rows} * width_);
}

void BitmapContext::drawImage(const Image& image) {
    const ImageRaster& raster = image.raster();
    const bool premultiplied = raster.isPremultiplied();
    const unsigned columns = std::min(width_, raster.width);
    const unsigned rows = std::min(height_, raster.height);
    if (isOpaque(raster.alphaInfo) && layout_ != BitmapLayout::A8) {
        copyOpaqueRows(image, columns, rows);
        return;
    }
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
