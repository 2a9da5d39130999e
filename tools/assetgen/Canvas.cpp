/*
 * Holds a cairo ARGB32 image surface together with its drawing context and hands the finished
 * picture to the platform's encoders. The constructor makes both objects, callers draw through
 * cr(), and writePng or writeJpeg turn the surface into an RGBA Image through toImage, then write
 * it. A failed surface or write becomes std::runtime_error.
 */
#include "tools/assetgen/Canvas.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/foundation/Ref.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/PixelMath.h"

namespace assetgen {
namespace {

/// cairo keeps premultiplied ARGB in native-endian words; the platform's images take R, G, B, A bytes.
platform::Ref<platform::Image> toImage(cairo_surface_t* surface) {
    // Flushes pending cairo drawing to memory before the bytes are read.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // A cairo row can be longer than width*4 bytes, so source rows are stepped by stride while the
    // output is packed at width*4.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        platform::pixel::argbWordsToRGBA(
            reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride), std::size_t(width),
            &rgba[std::size_t(y) * width * 4]);
    auto image = platform::Ref<platform::Image>::adopt(new platform::Image);
    if (!image->initWithBitmap(rgba.data(), width, height, platform::BitmapLayout::PremultipliedRGBA)) {
        throw std::runtime_error("cannot make an image of the picture");
    }
    return image;
}

}  // namespace

Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {
    // cairo_create on a failed surface gives a context in an error state, so this single check
    // covers a bad size as well.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot make a picture of " + std::to_string(width) + "x" +
                                 std::to_string(height));
    }
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::writePng(const std::filesystem::path& file) const {
    if (!platform::writePngFile(*toImage(surface_), file))
        throw std::runtime_error("cannot write " + file.string());
}

void Canvas::writeJpeg(const std::filesystem::path& file) const {
    // A quality of 0.85 is passed to the platform's JPEG writer.
    if (!platform::writeJpegFile(*toImage(surface_), file, 0.85f)) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace assetgen
