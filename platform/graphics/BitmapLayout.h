#pragma once

namespace platform {

/// Pixel layouts of the buffers images are drawn into and made from: 8 bits a component, rows top
/// first, no padding between rows.
enum class BitmapLayout {
    PremultipliedRGBA,  // bytes R, G, B, A with the colours premultiplied by alpha
    RGBX,               // bytes R, G, B and a fourth byte that is always 0xFF (no alpha)
    A8,                 // alpha only, one byte a pixel
};

constexpr unsigned bytesPerPixel(BitmapLayout layout) { return layout == BitmapLayout::A8 ? 1 : 4; }

}  // namespace platform
