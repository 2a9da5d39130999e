/*
 * Draws into a caller's pixel buffer in one of three layouts. Images are copied, written or
 * blended source-over at the buffer's top-left, cut to the smaller width and height. Rectangles
 * and glyphs are filled with the current colour through paint, pixel by pixel. Drawing over
 * cleared pixels skips reading the target, and straight-alpha sources are then premultiplied two
 * pixels at a time with vector extensions. The translation and fill colour, which only fills use,
 * are saved and restored as a stack.
 */
#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelMath.h"

namespace platform {

namespace {
using EightBytes = std::uint8_t __attribute__((vector_size(8)));
using EightLanes = std::uint16_t __attribute__((vector_size(16)));

/// Two straight pixels (bytes R, G, B, A each) premultiplied: pixel::multiply of each colour by
/// its alpha, eight bytes side by side; each alpha stays (multiplied by 255).
EightBytes premultipliedPair(const std::uint8_t* pixels) {
    EightBytes bytes;
    std::memcpy(&bytes, pixels, sizeof bytes);
    // Widened to 16 bits: the largest product, 255 * 255 + 128 = 65153, plus its top byte still
    // fits.
    const EightLanes wide = __builtin_convertvector(bytes, EightLanes);
    const std::uint16_t first = pixels[3], second = pixels[7];
    const EightLanes alpha{first, first, first, 255, second, second, second, 255};
    // (p + (p >> 8)) >> 8 of p = c * a + 128 rounds c * a / 255: c = 200 and a = 128 give 25728
    // and then 100, for 100.39.
    const EightLanes product = wide * alpha + 128;
    return __builtin_convertvector((product + (product >> 8)) >> 8, EightBytes);
}

/// `bytes` of straight pixels at `from` premultiplied into `to` (the same place, or one apart),
/// each eight bytes or'ed with `opaque`. Each pair is read before it is written.
void premultiplyPixels(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes, EightBytes opaque) {
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        // Two opaque pixels stay as they are, two clear ones become 0: most of a sprite sheet.
        const unsigned alphas = unsigned(from[i + 3]) << 8 | from[i + 7];
        EightBytes pair;
        if (alphas == 0xFFFF)
            std::memcpy(&pair, from + i, sizeof pair);
        else if (alphas == 0)
            pair = EightBytes{};
        else
            pair = premultipliedPair(from + i);
        // `opaque` sets the fourth byte for RGBX targets; zeros leave alpha as computed.
        pair |= opaque;
        std::memcpy(to + i, &pair, sizeof pair);
    }
    // An odd pixel count leaves four bytes; they are padded into an eight-byte scratch pair so
    // nothing past the buffer is read, and only four bytes are written back.
    if (i < bytes) {
        std::uint8_t last[8] = {};
        std::memcpy(last, from + i, 4);
        const EightBytes pair = premultipliedPair(last) | opaque;
        std::memcpy(to + i, &pair, 4);
    }
}
}  // namespace

void premultiplyRGBA(std::uint8_t* pixels, std::size_t count) {
    // In place, with no bits forced, so alpha is kept.
    premultiplyPixels(pixels, pixels, count * 4, EightBytes{});
}

BitmapContext::BitmapContext(std::uint8_t* pixels, unsigned width, unsigned height, BitmapLayout layout)
    : pixels_(pixels), width_(width), height_(height), layout_(layout) {}

void BitmapContext::clearPixels(std::uint8_t* first, std::size_t count) {
    // RGBX cannot be set with memset, since its fourth byte must stay 0xFF.
    if (layout_ != BitmapLayout::RGBX) {
        std::memset(first, 0, count * bytesPerPixel(layout_));
        return;
    }
    for (std::uint8_t* pixel = first; pixel != first + count * 4; pixel += 4) {
        std::fill_n(pixel, 3, 0);
        pixel[3] = 0xFF;
    }
}

// Widened to size_t before multiplying, so width * height cannot wrap in unsigned.
void BitmapContext::clear() { clearPixels(pixels_, std::size_t{width_} * height_); }

void BitmapContext::copyOpaqueRows(const Image& image, unsigned columns, unsigned rows) {
    // An opaque image replaces what it covers: its pixels (alpha 0xFF) are the result in both
    // four-byte layouts.
    const ImageRaster& raster = image.raster();
    // Source rows are raster.width * 4 bytes apart, target rows bytesPerRow; only the first
    // `columns` pixels of each are copied.
    for (unsigned y = 0; y < rows; ++y)
        std::memcpy(pixels_ + std::size_t{y} * bytesPerRow(),
                    raster.rgba.get() + std::size_t{y} * raster.width * 4, std::size_t{columns} * 4);
}

void BitmapContext::clearAndDrawImage(const Image& image) {
    // Writes the covered block first, then clears the rest of each covered row and every row
    // below. A 10x10 buffer under a 6x4 image clears 4 pixels from column 6 in rows 0 to 3, then
    // 60 pixels from row 4.
    drawImageOver(image, true);
    const unsigned columns = std::min(width_, image.width());
    const unsigned rows = std::min(height_, image.height());
    const unsigned step = bytesPerPixel(layout_);
    for (unsigned y = 0; y < rows; ++y)
        clearPixels(pixels_ + std::size_t{y} * bytesPerRow() + std::size_t{columns} * step, width_ - columns);
    clearPixels(pixels_ + std::size_t{rows} * bytesPerRow(), std::size_t{height_ - rows} * width_);
}

void BitmapContext::drawImage(const Image& image) { drawImageOver(image, false); }

void BitmapContext::drawImageOver(const Image& image, bool cleared) {
    const ImageRaster& raster = image.raster();
    const bool premultiplied = raster.isPremultiplied();
    const unsigned columns = std::min(width_, raster.width);
    const unsigned rows = std::min(height_, raster.height);
    // A8 is left out because it takes only the alpha byte, not four-byte pixels.
    if (isOpaque(raster.alphaInfo) && layout_ != BitmapLayout::A8) {
        copyOpaqueRows(image, columns, rows);
        return;
    }
    if (cleared) {
        writeOverCleared(image, columns, rows);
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
                // Straight colours are multiplied by alpha first, so over always gets a
                // premultiplied colour.
                const unsigned colour = premultiplied ? source[c] : pixel::multiply(source[c], alpha);
                target[c] = pixel::over(colour, alpha, target[c]);
            }
            // RGBX ignores alpha and keeps its fourth byte at 0xFF.
            target[3] = layout_ == BitmapLayout::RGBX ? 0xFF : pixel::over(alpha, alpha, target[3]);
        }
    }
}

void BitmapContext::writeOverCleared(const Image& image, unsigned columns, unsigned rows) {
    // Over a cleared pixel the result is the image's own premultiplied pixel: written, not blended.
    // Each layout has a loop of its own, without a test per pixel; straight colours are multiplied
    // two pixels at a time.
    const ImageRaster& raster = image.raster();
    const bool premultiplied = raster.isPremultiplied();
    for (unsigned y = 0; y < rows; ++y) {
        const std::uint8_t* source = raster.rgba.get() + std::size_t{y} * raster.width * 4;
        std::uint8_t* target = pixels_ + std::size_t{y} * bytesPerRow();
        if (layout_ == BitmapLayout::A8) {
            // A8 takes every fourth source byte, the alpha.
            for (unsigned x = 0; x < columns; ++x) target[x] = source[x * 4 + 3];
        } else if (premultiplied && layout_ == BitmapLayout::PremultipliedRGBA) {
            std::memcpy(target, source, std::size_t{columns} * 4);
        } else if (premultiplied) {
            for (unsigned x = 0; x < columns * 4; x += 4) {
                std::memcpy(target + x, source + x, 3);
                target[x + 3] = 0xFF;
            }
        } else {
            // RGBX keeps 0xFF in every fourth byte.
            const std::uint8_t fourth = layout_ == BitmapLayout::RGBX ? 0xFF : 0;
            // Straight sources are premultiplied straight into the target row, never blended.
            premultiplyPixels(source, target, std::size_t{columns} * 4,
                              EightBytes{0, 0, 0, fourth, 0, 0, 0, fourth});
        }
    }
}

void BitmapContext::saveGState() { savedStates_.push_back(state_); }

void BitmapContext::restoreGState() {
    // A restore with nothing saved leaves the state as it is.
    if (savedStates_.empty()) return;
    state_ = savedStates_.back();
    savedStates_.pop_back();
}

void BitmapContext::translate(float dx, float dy) {
    // Translations add up until a restore.
    state_.dx += dx;
    state_.dy += dy;
}

void BitmapContext::setFillColor(Color color) { state_.fillColor = color; }

void BitmapContext::paint(unsigned x, unsigned y, unsigned coverage) {
    const Color& color = state_.fillColor;
    const auto byte = [](float component) {
        // Rounds to the nearest byte after clamping: 0.5 gives lround(127.5) = 128.
        return static_cast<unsigned>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255));
    };
    // Coverage scales the colour's alpha, so an edge pixel at coverage 128 gets about half of it.
    const unsigned alpha = pixel::multiply(byte(color.alpha), coverage);
    // paint does not check bounds; fillRect clamps its ranges to the buffer first.
    std::uint8_t* target = pixels_ + std::size_t{y} * bytesPerRow() + std::size_t{x} * bytesPerPixel(layout_);
    if (layout_ == BitmapLayout::A8) {
        target[0] = pixel::over(alpha, alpha, target[0]);
        return;
    }
    const float components[3] = {color.red, color.green, color.blue};
    for (int c = 0; c < 3; ++c)
        target[c] = pixel::over(pixel::multiply(byte(components[c]), alpha), alpha, target[c]);
    target[3] = layout_ == BitmapLayout::RGBX ? 0xFF : pixel::over(alpha, alpha, target[3]);
}

void BitmapContext::fillRect(const CGRect& rect) {
    const CGRect area = CGRectStandardize(rect);
    // Pixel x is covered when its centre x + 0.5 lies in [minX, maxX).
    const auto first = [](float edge, unsigned limit) {
        // ceil(edge - 0.5) finds the first pixel whose centre is at or past the edge: 2.3 gives 2
        // (centre 2.5), and an upper edge of 4.5 gives 4, so pixel 4 (centre 4.5) is left out.
        return static_cast<unsigned>(std::clamp(std::ceil(edge - 0.5f), 0.0f, float(limit)));
    };
    // The translation is added before rounding. A rect beyond a side clamps to 0 or the limit, so
    // x1 <= x0 fills nothing.
    const unsigned x0 = first(area.origin.x + state_.dx, width_);
    const unsigned x1 = first(area.origin.x + area.size.width + state_.dx, width_);
    const unsigned y0 = first(area.origin.y + state_.dy, height_);
    const unsigned y1 = first(area.origin.y + area.size.height + state_.dy, height_);
    for (unsigned y = y0; y < y1; ++y) {
        for (unsigned x = x0; x < x1; ++x) paint(x, y, 255);
    }
}

void BitmapContext::showGlyphs(const Font& font, float pointSize, const std::uint16_t* glyphs,
                               const float* advances, std::size_t count, CGPoint origin) {
    float penX = origin.x + state_.dx;
    // The pen keeps its fraction along the line, but the baseline is rounded to a whole row.
    const long baseline = std::lround(origin.y + state_.dy);
    for (std::size_t i = 0; i < count; penX += advances[i], ++i) {
        const float wholeX = std::floor(penX);
        const auto pen = static_cast<long>(wholeX);
        // Only what falls inside this context is drawn, however large the glyph is.
        const Font::PixelWindow window{-pen, baseline - long(height_), long(width_) - pen, baseline};
        // The pen's fraction is passed as a sub-pixel offset, and drawing starts at the whole
        // pixel.
        const auto bitmap = font.renderGlyph(glyphs[i], pointSize, penX - wholeX, window);
        if (!bitmap) continue;
        const long left = pen + bitmap->left;
        // bitmap->top counts rows above the baseline: a baseline of 20 and a top of 12 start the
        // glyph in row 8.
        const long top = baseline - bitmap->top;
        for (unsigned row = 0; row < bitmap->rows; ++row) {
            for (unsigned column = 0; column < bitmap->width; ++column) {
                const unsigned coverage = bitmap->coverage[std::size_t{row} * bitmap->width + column];
                // Zero coverage would lay nothing, so it is skipped.
                if (coverage != 0) paint(unsigned(left + column), unsigned(top + row), coverage);
            }
        }
    }
}

}  // namespace platform
