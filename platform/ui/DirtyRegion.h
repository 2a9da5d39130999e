#pragma once

#include <vector>

#include "platform/app/WindowOverlay.h"
#include "platform/foundation/Geometry.h"

namespace platform::ui {

/// The part of a surface to draw again: a few whole-pixel rectangles within the surface. Past a
/// handful, rectangles merge into their common box, since one larger redraw costs less than many
/// passes over the tree.
class DirtyRegion {
public:
    static constexpr std::size_t kMaxRects = 8;

    explicit DirtyRegion(CGSize surfaceSize) : limits_{CGPointZero, surfaceSize} {}

    /// Adds the pixels `rect` touches (cut to the surface).
    void add(CGRect rect);
    void addAll() { add(limits_); }
    void add(const DirtyRegion& other);
    void clear() { rects_.clear(); }
    bool empty() const { return rects_.empty(); }
    const std::vector<CGRect>& rects() const { return rects_; }
    /// Whether `rect`, of sizes not below 0, shares pixels with the region. Inline, since the
    /// compositor asks it for every view of the tree.
    bool intersects(CGRect rect) const {
        if (!(rect.size.width > 0 && rect.size.height > 0)) return false;
        for (const CGRect& r : rects_)
            if (r.origin.x < rect.origin.x + rect.size.width && rect.origin.x < r.origin.x + r.size.width &&
                r.origin.y < rect.origin.y + rect.size.height && rect.origin.y < r.origin.y + r.size.height)
                return true;
        return false;
    }
    /// The rows the region touches, as bands in order, each band as few rows as it can be.
    std::vector<RowBand> rowBands() const;

private:
    CGRect limits_;
    std::vector<CGRect> rects_;
};

}  // namespace platform::ui
