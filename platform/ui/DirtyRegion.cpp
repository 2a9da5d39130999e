/*
 * Keeps a short list of whole-pixel rectangles inside the surface, none inside another and none
 * overlapping, by merging each new rectangle with those it meets. Past kMaxRects the list
 * collapses into one bounding box. rowBands turns the list into sorted, merged row ranges.
 */
#include "platform/ui/DirtyRegion.h"

#include <algorithm>

namespace platform::ui {

namespace {
bool contains(CGRect outer, CGRect inner) {
    return CGRectGetMinX(inner) >= CGRectGetMinX(outer) && CGRectGetMaxX(inner) <= CGRectGetMaxX(outer) &&
           CGRectGetMinY(inner) >= CGRectGetMinY(outer) && CGRectGetMaxY(inner) <= CGRectGetMaxY(outer);
}
}  // namespace

void DirtyRegion::add(CGRect rect) {
    // Snapping outward first means a rectangle at x 0.5 of width 1 marks pixels 0 and 1; the cut
    // to the surface can leave nothing, which the next line drops.
    rect = CGRectIntersection(CGRectIntegral(rect), limits_);
    if (CGRectIsNull(rect) || CGRectIsEmpty(rect)) return;
    // Overlapping rectangles merge into their box, which may in turn overlap others.
    for (auto it = rects_.begin(); it != rects_.end();) {
        if (contains(*it, rect)) return;
        if (CGRectIntersectsRect(*it, rect)) {
            rect = CGRectUnion(*it, rect);
            rects_.erase(it);
            // Start over because the grown union may now meet rectangles already passed.
            it = rects_.begin();
        } else {
            ++it;
        }
    }
    rects_.push_back(rect);
    // The ninth rectangle collapses all of them into one box, so the list never holds more than
    // kMaxRects.
    if (rects_.size() > kMaxRects) {
        CGRect box = CGRectNull;
        for (const CGRect& r : rects_) box = CGRectUnion(box, r);
        rects_.assign(1, box);
    }
}

void DirtyRegion::add(const DirtyRegion& other) {
    for (const CGRect& rect : other.rects_) add(rect);
}

std::vector<RowBand> DirtyRegion::rowBands() const {
    std::vector<RowBand> bands;
    // The rectangles are whole pixels, so these int conversions are exact.
    for (const CGRect& rect : rects_) bands.push_back({int(CGRectGetMinY(rect)), int(CGRectGetHeight(rect))});
    std::sort(bands.begin(), bands.end(),
              [](const RowBand& a, const RowBand& b) { return a.first < b.first; });
    std::vector<RowBand> merged;
    for (const RowBand& band : bands) {
        // Bands that overlap or just touch merge: {0, 10} then {10, 5} become {0, 15}, while {0,
        // 10} then {12, 3} stay apart.
        if (!merged.empty() && band.first <= merged.back().first + merged.back().count) {
            RowBand& last = merged.back();
            last.count = std::max(last.first + last.count, band.first + band.count) - last.first;
        } else {
            merged.push_back(band);
        }
    }
    return merged;
}

}  // namespace platform::ui
