#pragma once

#include "platform/foundation/Geometry.h"

namespace platform {

/// A picture of a fixed size shown in a surface of another size: as large as fits with its aspect
/// kept, centred, with bars along the two other sides. Both sizes in the same direction (y down
/// or up alike).
class Letterbox {
public:
    Letterbox(CGSize content, CGSize surface);

    /// Where the picture shows, in the surface's units.
    CGRect shown() const { return shown_; }
    /// Surface units per unit of the picture.
    float scale() const { return scale_; }
    /// A point of the surface in the picture's units (outside its bounds over a bar).
    CGPoint toContent(CGPoint inSurface) const;

private:
    CGRect shown_;
    float scale_;
};

}  // namespace platform
