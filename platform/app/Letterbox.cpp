/*
 * The scale and the centred rectangle are fixed at construction, and toContent undoes that
 * mapping.
 */
#include "platform/app/Letterbox.h"

#include <algorithm>

namespace platform {

Letterbox::Letterbox(CGSize content, CGSize surface) {
    const bool empty = content.width <= 0 || content.height <= 0;
    // For content 100x50 in a 300x300 surface, min(3, 6) = 3, so the picture shows at 300x150 from
    // (0, 75). Empty content keeps scale 1.
    scale_ = empty ? 1 : std::min(surface.width / content.width, surface.height / content.height);
    const CGSize size = CGSizeMake(content.width * scale_, content.height * scale_);
    shown_ = CGRect{CGPointMake((surface.width - size.width) / 2, (surface.height - size.height) / 2), size};
}

CGPoint Letterbox::toContent(CGPoint inSurface) const {
    // A zero-sized surface gives scale 0, and this guard skips the division.
    if (scale_ <= 0) return CGPointZero;
    return CGPointMake((inSurface.x - shown_.origin.x) / scale_, (inSurface.y - shown_.origin.y) / scale_);
}

}  // namespace platform
