/*
 * Packs rectangles into one power-of-two texture by shelf packing. packAtlas sorts their indices
 * tallest first, then runs shelves with that order once for each candidate width and keeps the
 * best result. shelves writes positions into a copy of the sizes by original index, so the rects
 * come back in input order.
 */
#include "tools/assetgen/AtlasPacker.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace assetgen {
namespace {

// Space kept to the right of and below each picture; it is counted even after the last picture on
// a shelf.
constexpr int kGap = 2;

int powerOfTwoAtLeast(int value) {
    // Doubles from 1, so any value of 1 or less gives 1 and 100 gives 128.
    int result = 1;
    while (result < value) result *= 2;
    return result;
}

/// Fills shelves of the given width left to right, the pictures in `order`.
Atlas shelves(const std::vector<PackedRect>& sizes, const std::vector<std::size_t>& order, int width) {
    Atlas atlas{width, 0, sizes};
    int x = 0, y = 0, shelfHeight = 0;
    for (const auto i : order) {
        auto& rect = atlas.rects[i];
        // The trailing gap must fit too: at width 64, two pictures 30 wide fill a shelf (x 0 and
        // 32, ending at 64) and a third starts a new shelf.
        if (x + rect.width + kGap > width) {
            x = 0;
            y += shelfHeight;
            shelfHeight = 0;
        }
        rect.x = x;
        rect.y = y;
        x += rect.width + kGap;
        shelfHeight = std::max(shelfHeight, rect.height + kGap);
    }
    // The last shelf's height already includes its gap, so 3 shelves 34 high give 102, rounded up
    // to 128.
    atlas.height = powerOfTwoAtLeast(y + shelfHeight);
    return atlas;
}

}  // namespace

Atlas packAtlas(const std::vector<PackedRect>& sizes) {
    Atlas best;
    best.rects = sizes;
    if (sizes.empty()) return best;

    int widest = 0;
    for (const auto& size : sizes) widest = std::max(widest, size.width + kGap);
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so equal sizes keep their input order and the same sizes give the same atlas.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sizes[a].height != sizes[b].height ? sizes[a].height > sizes[b].height
                                                  : sizes[a].width > sizes[b].width;
    });

    // Every power-of-two width from the widest picture up; the smallest texture wins, the squarer
    // one on a tie.
    for (int width = powerOfTwoAtLeast(widest); width <= 8192; width *= 2) {
        Atlas atlas = shelves(sizes, order, width);
        const long area = long(atlas.width) * atlas.height, bestArea = long(best.width) * best.height;
        if (best.width == 0 || area < bestArea ||
            (area == bestArea && std::abs(atlas.width - atlas.height) < std::abs(best.width - best.height))) {
            best = std::move(atlas);
        }
    }
    return best;
}

}  // namespace assetgen
