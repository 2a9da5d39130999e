#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/foundation/Geometry.h"

namespace platform::ui {

/// Where the subviews of a view show, as boxes in its bounds coordinates sorted into a grid, so
/// that the compositor finds the few under a dirty rectangle without visiting every one. Being in
/// the view's own coordinates, it holds while the view moves or scrolls; the view drops it when a
/// subview's box may have changed.
class SubviewMap {
public:
    /// Views with fewer subviews are walked whole.
    static constexpr std::size_t kMinimumSubviews = 32;

    /// A map of the boxes of the subviews' subtrees, in the subviews' order.
    explicit SubviewMap(const std::vector<CGRect>& boxes);

    /// Appends the indices of the subviews whose boxes may meet `rect`: some twice, in no order.
    void collect(CGRect rect, std::vector<std::size_t>* indices) const;

private:
    struct Cells {
        int firstColumn, lastColumn, firstRow, lastRow;
    };
    /// The cells `rect` touches; false when it misses the grid.
    bool cellsOf(CGRect rect, Cells* cells) const;

    std::size_t count_;
    CGRect extent_ = CGRectNull;
    int columns_ = 1, rows_ = 1;
    float cellWidth_ = 1, cellHeight_ = 1;
    /// The subviews of cell i are entries_[starts_[i]] up to entries_[starts_[i + 1]].
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> entries_;
    /// Subviews over many cells, or of boxes that are not numbers: found by every rectangle.
    std::vector<std::uint32_t> everywhere_;
};

}  // namespace platform::ui
