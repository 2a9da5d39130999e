/*
 * Sorts subview boxes into a uniform grid laid over the union of the finite boxes, with about one
 * box per cell. Each cell's indices are stored together in entries_, and starts_ holds where each
 * cell's run begins, built by counting and then placing. Boxes that cover more than kMostCells
 * cells, or that are not finite, go into everywhere_ instead, and every query returns those.
 * collect appends everywhere_ and then the runs of the cells a rectangle touches, so a box listed
 * in several cells comes back more than once.
 */
#include "platform/ui/SubviewMap.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
/// A box over more cells than this is listed once for every rectangle rather than in each cell.
constexpr int kMostCells = 16;
/// The grid is at most this many cells a side.
constexpr int kMostCellsASide = 64;

// False for NaN or infinite coordinates, which CGRectUnion and the cell arithmetic cannot place.
bool finite(CGRect rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height);
}
}  // namespace

SubviewMap::SubviewMap(const std::vector<CGRect>& boxes) : count_(boxes.size()) {
    for (const CGRect& box : boxes)
        if (finite(box)) extent_ = CGRectUnion(extent_, box);
    // No finite box means no grid: every box goes to everywhere_, and collect returns them without
    // consulting cells.
    if (CGRectIsNull(extent_)) {
        for (std::uint32_t i = 0; i < boxes.size(); ++i) everywhere_.push_back(i);
        return;
    }
    // About one subview a cell, the cells as near square as the extent allows.
    const float width = std::max(extent_.size.width, 1.0f), height = std::max(extent_.size.height, 1.0f);
    const double perSide = std::sqrt(double(boxes.size()));
    // For example, 100 boxes over a 400 by 100 extent give perSide 10 and aspect 2, so 20 columns
    // and 5 rows of 20 by 20 cells.
    const double aspect = std::sqrt(double(width) / double(height));
    columns_ = std::clamp(int(std::lround(perSide * aspect)), 1, kMostCellsASide);
    rows_ = std::clamp(int(std::lround(perSide / aspect)), 1, kMostCellsASide);
    cellWidth_ = width / float(columns_);
    cellHeight_ = height / float(rows_);
    // Counted, then placed: each cell's entries lie together.
    std::vector<Cells> covered(boxes.size());
    // Counts are shifted up by one so that the prefix sum below makes starts_[c] the first entry
    // of cell c and starts_.back() the total.
    std::vector<std::uint32_t> counts(std::size_t(columns_) * std::size_t(rows_) + 1, 0);
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        Cells& cells = covered[i];
        if (!finite(boxes[i])) {
            everywhere_.push_back(i);
            // firstRow 1 above lastRow 0 is an empty range, so the placing loop below skips this
            // box.
            cells.firstRow = 1;
            cells.lastRow = 0;
            continue;
        }
        if (!cellsOf(boxes[i], &cells)) continue;
        const int area = (cells.lastColumn - cells.firstColumn + 1) * (cells.lastRow - cells.firstRow + 1);
        // A wide box is cheaper to return for every query than to list in many cells.
        if (area > kMostCells) {
            everywhere_.push_back(i);
            cells.firstRow = 1;
            cells.lastRow = 0;
            continue;
        }
        for (int row = cells.firstRow; row <= cells.lastRow; ++row)
            for (int column = cells.firstColumn; column <= cells.lastColumn; ++column)
                ++counts[std::size_t(row) * std::size_t(columns_) + std::size_t(column) + 1];
    }
    starts_.resize(counts.size());
    // Running totals turn the per-cell counts into starting positions; starts_[0] stays 0.
    for (std::size_t cell = 1; cell < counts.size(); ++cell) starts_[cell] = starts_[cell - 1] + counts[cell];
    entries_.resize(starts_.back());
    // One write cursor per cell, each starting at its cell's first slot.
    std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        const Cells& cells = covered[i];
        // Boxes are placed in index order, so each cell's run lists its subviews in ascending
        // order.
        for (int row = cells.firstRow; row <= cells.lastRow; ++row)
            for (int column = cells.firstColumn; column <= cells.lastColumn; ++column)
                entries_[next[std::size_t(row) * std::size_t(columns_) + std::size_t(column)]++] = i;
    }
}

bool SubviewMap::cellsOf(CGRect rect, Cells* cells) const {
    // Edges that touch count as meeting: a box is never missed for a rounding.
    const float left = (CGRectGetMinX(rect) - extent_.origin.x) / cellWidth_;
    const float right = (CGRectGetMaxX(rect) - extent_.origin.x) / cellWidth_;
    const float top = (CGRectGetMinY(rect) - extent_.origin.y) / cellHeight_;
    const float bottom = (CGRectGetMaxY(rect) - extent_.origin.y) / cellHeight_;
    // Only strictly outside is a miss: a right edge at exactly 0, or a left edge at exactly the
    // grid's end, still meets the edge cell.
    if (right < 0 || bottom < 0 || left > float(columns_) || top > float(rows_)) {
        cells->firstRow = 1;
        cells->lastRow = 0;
        return false;
    }
    // Clamping sends the parts of a rectangle that lie beyond the extent into the edge cells.
    cells->firstColumn = std::clamp(int(std::floor(left)), 0, columns_ - 1);
    cells->lastColumn = std::clamp(int(std::floor(right)), 0, columns_ - 1);
    cells->firstRow = std::clamp(int(std::floor(top)), 0, rows_ - 1);
    cells->lastRow = std::clamp(int(std::floor(bottom)), 0, rows_ - 1);
    return true;
}

void SubviewMap::collect(CGRect rect, std::vector<std::size_t>* indices) const {
    if (!finite(rect)) {
        // A rectangle that is not finite gets every index, 0 to count_ - 1.
        for (std::size_t i = 0; i < count_; ++i) indices->push_back(i);
        return;
    }
    // Boxes in everywhere_ are appended first, whatever the rectangle.
    indices->insert(indices->end(), everywhere_.begin(), everywhere_.end());
    Cells cells;
    if (CGRectIsNull(extent_) || !cellsOf(rect, &cells)) return;
    for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
        const std::size_t first = std::size_t(row) * std::size_t(columns_);
        // A row's cells are consecutive in starts_, so one range from firstColumn's start to the
        // start after lastColumn copies the whole span.
        indices->insert(indices->end(), entries_.begin() + starts_[first + std::size_t(cells.firstColumn)],
                        entries_.begin() + starts_[first + std::size_t(cells.lastColumn) + 1]);
    }
}

}  // namespace platform::ui
