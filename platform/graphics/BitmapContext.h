#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/graphics/BitmapLayout.h"
#include "platform/graphics/Color.h"

namespace platform {

class Font;
class Image;

/// Straight RGBA pixels premultiplied where they are: the bytes drawing them into a cleared
/// PremultipliedRGBA context gives.
void premultiplyRGBA(std::uint8_t* pixels, std::size_t count);

/// Draws into a caller's buffer of width x height pixels in one of the bitmap layouts (rows top
/// first). The buffer stays the caller's. Shapes and text are placed in a space whose origin is the
/// buffer's top-left corner moved by the current translation, y growing downwards, one unit a pixel.
class BitmapContext {
public:
    BitmapContext(std::uint8_t* pixels, unsigned width, unsigned height, BitmapLayout layout);

    unsigned width() const { return width_; }
    unsigned height() const { return height_; }
    BitmapLayout layout() const { return layout_; }
    unsigned bytesPerRow() const { return width_ * bytesPerPixel(layout_); }

    /// Every pixel transparent (RGBX: black, its fourth byte 0xFF).
    void clear();
    /// Draws `image` at its own pixel size over what is there, its top row in the buffer's first
    /// row and its left column in the first column; what falls outside the buffer is cut off.
    void drawImage(const Image& image);
    /// The same pixels as clear() then drawImage(), but what the image covers is written once and
    /// only the rest is cleared, so the buffer may start uninitialised.
    void clearAndDrawImage(const Image& image);

    /// Keeps the translation and the fill colour until the matching restoreGState.
    void saveGState();
    void restoreGState();
    void translate(float dx, float dy);

    /// The colour shapes and glyphs are filled with (black at first). An A8 buffer keeps its alpha.
    void setFillColor(Color color);
    const Color& fillColor() const { return state_.fillColor; }

    /// Fills the pixels whose centres lie inside `rect`, source over what is there.
    void fillRect(const CGRect& rect);
    /// Fills `count` glyphs of `font` at `pointSize` (one point a pixel), the first with its pen at
    /// `origin` on the baseline and each next one `advances` of the previous further right.
    void showGlyphs(const Font& font, float pointSize, const std::uint16_t* glyphs, const float* advances,
                    std::size_t count, CGPoint origin);

private:
    /// Clears `count` pixels from `first` on.
    void clearPixels(std::uint8_t* first, std::size_t count);
    void copyOpaqueRows(const Image& image, unsigned columns, unsigned rows);
    /// drawImage(); with `cleared` the pixels under the image are taken as cleared and not read.
    void drawImageOver(const Image& image, bool cleared);
    /// What drawing a translucent `image` over cleared pixels gives, written straight.
    void writeOverCleared(const Image& image, unsigned columns, unsigned rows);

    struct GState {
        float dx = 0, dy = 0;
        Color fillColor = Color::black();
    };

    /// Lays the fill colour over one pixel with a coverage of 0 to 255.
    void paint(unsigned x, unsigned y, unsigned coverage);

    std::uint8_t* pixels_;
    unsigned width_;
    unsigned height_;
    BitmapLayout layout_;
    GState state_;
    std::vector<GState> savedStates_;
};

}  // namespace platform
