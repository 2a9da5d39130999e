#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/graphics/Image.h"

struct _cairo_surface;

namespace platform::ui {

/// A picture the views draw: a decoded platform::Image (its CGImage) with the calls the screens
/// make on it. One pixel is one point.
class Image : public Object {
public:
    /// The longest side a picture can be drawn with (cairo's limit).
    static constexpr unsigned kMaximumSide = 32767;
    /// Whether a picture of `size` can be drawn: a larger one draws nothing.
    static constexpr bool canDraw(PixelSize size) {
        return size.width <= kMaximumSide && size.height <= kMaximumSide;
    }

    /// Autoreleased, or nullptr when the bytes or the file are no PNG or JPEG picture.
    static Image* imageWithData(std::span<const std::uint8_t> bytes);
    static Image* imageWithContentsOfFile(const std::string& path);
    /// Autoreleased, or nullptr for a null picture.
    static Image* imageWithCGImage(platform::Image* picture);

    CGSize size() const;
    platform::Image* CGImage() const { return picture_.get(); }

    /// Draws the picture stretched over `rect` into GraphicsContext::current(), over what is there.
    void drawInRect(CGRect rect) const;

    /// The part of the picture inside `rect` (see croppedImage), or nullptr.
    Image* croppedToRect(CGRect rect) const;
    /// The picture resampled to `size` (rounded to whole points; see scaledImage), or nullptr.
    Image* scaledToSize(CGSize size) const;

    /// The picture as a PNG file, or as a JPEG file at `quality` 0 to 1 (transparency over black).
    std::vector<std::uint8_t> pngRepresentation() const;
    std::vector<std::uint8_t> jpegRepresentation(float quality) const;

protected:
    explicit Image(platform::Image* picture) : picture_(picture) {}
    ~Image() override;

private:
    /// The picture as cairo draws it: premultiplied native words, made on first draw; nullptr
    /// (logged) when it is too large for cairo.
    _cairo_surface* surface() const;

    Ref<platform::Image> picture_;
    mutable _cairo_surface* surface_ = nullptr;
};

}  // namespace platform::ui
