/*
 * Wraps a decoded picture for drawing through cairo, building a premultiplied cairo surface from
 * its raster on first draw and keeping it until the image is destroyed. The factory methods return
 * autoreleased images, or nullptr whenever the decode, crop or scale yields no picture. Cropping,
 * scaling and encoding go to the picture-editing and codec functions.
 */
#include "platform/ui/Image.h"

#include <cairo.h>

#include <cmath>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/graphics/ImageEditing.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PixelMath.h"
#include "platform/graphics/PngCodec.h"
#include "platform/ui/GraphicsContext.h"

namespace platform::ui {

Image* Image::imageWithData(std::span<const std::uint8_t> bytes) {
    return imageWithCGImage(platform::Image::imageWithData(bytes));
}

Image* Image::imageWithContentsOfFile(const std::string& path) {
    return imageWithCGImage(platform::Image::imageWithContentsOfFile(path));
}

Image* Image::imageWithCGImage(platform::Image* picture) {
    // A null picture, as from a failed decode, gives nullptr and no Image.
    return picture ? autoreleased(new Image(picture)) : nullptr;
}

Image::~Image() {
    if (surface_) cairo_surface_destroy(surface_);
}

CGSize Image::size() const { return CGSizeMake(float(picture_->width()), float(picture_->height())); }

cairo_surface_t* Image::surface() const {
    if (surface_) return surface_;
    const ImageRaster& raster = picture_->raster();
    // An oversized picture returns nullptr and is logged again on every draw, since nothing is
    // cached.
    if (!canDraw({raster.width, raster.height})) {
        logMessage("Image: a picture of %u x %u is too large to draw", raster.width, raster.height);
        return nullptr;
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(raster.width), int(raster.height));
    // On failure the surface is destroyed and reset to nullptr, so a later call tries again.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        logMessage("Image: no surface for a picture of %u x %u", raster.width, raster.height);
        cairo_surface_destroy(std::exchange(surface_, nullptr));
        return nullptr;
    }
    // Cairo requires a flush before its pixel data is written directly.
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // Cairo needs premultiplied colour, so straight-alpha rasters have each channel multiplied by
    // alpha, while premultiplied ones copy as they are.
    const bool straight = !raster.isPremultiplied();
    for (unsigned y = 0; y < raster.height; ++y) {
        auto* words = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        const std::uint8_t* rgba = &raster.rgba[std::size_t(y) * raster.width * 4];
        for (unsigned x = 0; x < raster.width; ++x, rgba += 4) {
            const unsigned a = rgba[3];
            const auto colour = [&](int c) -> std::uint32_t {
                return straight ? pixel::multiply(rgba[c], a) : rgba[c];
            };
            // The native word holds alpha in the high byte, then red, green and blue.
            words[x] = std::uint32_t(a) << 24 | colour(0) << 16 | colour(1) << 8 | colour(2);
        }
    }
    cairo_surface_mark_dirty(surface_);
    return surface_;
}

void Image::drawInRect(CGRect rect) const {
    GraphicsContext* context = GraphicsContext::current();
    // A missing context, an empty rectangle or a non-finite size draws nothing.
    if (!context || CGRectIsEmpty(rect) || !std::isfinite(rect.size.width) ||
        !std::isfinite(rect.size.height))
        return;
    cairo_surface_t* picture = surface();
    if (!picture) return;
    cairo_t* cairo = context->cairo();
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // The clip keeps the picture, with its padded edges, within `rect`.
    cairo_clip(cairo);
    cairo_translate(cairo, rect.origin.x, rect.origin.y);
    // Maps the picture's pixels onto `rect`: a 100 x 50 picture drawn in a 200 x 200 rectangle
    // scales by 2 across and 4 down.
    cairo_scale(cairo, rect.size.width / picture_->width(), rect.size.height / picture_->height());
    cairo_set_source_surface(cairo, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    // Padding repeats the edge pixels, so filtering at the borders does not blend in transparency.
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_paint(cairo);
    cairo_restore(cairo);
}

Image* Image::croppedToRect(CGRect rect) const { return imageWithCGImage(croppedImage(*picture_, rect)); }

Image* Image::scaledToSize(CGSize size) const {
    // The lower bound keeps each rounded side at 1 or more (0.4 gives nullptr, 0.5 rounds to 1);
    // NaN fails these tests too.
    if (!(size.width >= 0.5f && size.height >= 0.5f && size.width < 1e9f && size.height < 1e9f))
        return nullptr;
    return imageWithCGImage(
        scaledImage(*picture_, unsigned(std::lround(size.width)), unsigned(std::lround(size.height))));
}

std::vector<std::uint8_t> Image::pngRepresentation() const { return encodePng(*picture_); }

std::vector<std::uint8_t> Image::jpegRepresentation(float quality) const {
    return encodeJpeg(*picture_, quality);
}

}  // namespace platform::ui
