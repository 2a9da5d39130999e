#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics/BitmapLayout.h"

namespace platform {

class Image;

/// Draws into a caller's buffer of width x height pixels in one of the bitmap layouts (rows top
/// first). The buffer stays the caller's.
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
    /// The same pixels as clear() then drawImage(), but what an opaque image covers is written once,
    /// so the buffer may start uninitialised.
    void clearAndDrawImage(const Image& image);

private:
    /// Clears `count` pixels from `first` on.
    void clearPixels(std::uint8_t* first, std::size_t count);
    void copyOpaqueRows(const Image& image, unsigned columns, unsigned rows);

    std::uint8_t* pixels_;
    unsigned width_;
    unsigned height_;
    BitmapLayout layout_;
};

}  // namespace platform
