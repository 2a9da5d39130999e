#pragma once

#include "platform/foundation/Geometry.h"

namespace platform {

class Image;

/// The pixels of `image` inside `rect` (pixels, origin top-left), the rectangle first widened to
/// whole pixels and cut to the image; same alpha and colour space. Autoreleased; nullptr when
/// nothing is left (a null, NaN or outside rectangle).
Image* croppedImage(const Image& image, CGRect rect);

/// `image` resampled to `width` x `height` pixels with a tent filter as wide as the shrink
/// (smooth when enlarging, averaging when shrinking), blended premultiplied. Opaque images and
/// masks stay so; others come out premultiplied. Autoreleased; nullptr for an empty or oversized
/// size.
Image* scaledImage(const Image& image, unsigned width, unsigned height);

}  // namespace platform
