#include "tools/assetgen/AtlasPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace assetgen {
namespace {

constexpr int kGap = 2;

int powerOfTwoAtLeast(int value) {
    int result = 1;
    while (result < value) result *= 2;
    return result;
}

}  // namespace

Atlas packAtlas(const std::vector<PackedRect>& sizes) {
    Atlas atlas;
    atlas.rects = sizes;
    if (sizes.empty()) return atlas;

    long area = 0;
    int widest = 0;
    for (const auto& size : sizes) {
        area += long(size.width + kGap) * (size.height + kGap);
        widest = std::max(widest, size.width + kGap);
    }
    atlas.width = powerOfTwoAtLeast(std::max(widest, int(std::ceil(std::sqrt(double(area))))));

    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sizes[a].height != sizes[b].height ? sizes[a].height > sizes[b].height
                                                  : sizes[a].width > sizes[b].width;
    });

    int x = 0, y = 0, shelfHeight = 0;
    for (const auto i : order) {
        auto& rect = atlas.rects[i];
        if (x + rect.width + kGap > atlas.width) {
            x = 0;
            y += shelfHeight;
            shelfHeight = 0;
        }
        rect.x = x;
        rect.y = y;
        x += rect.width + kGap;
        shelfHeight = std::max(shelfHeight, rect.height + kGap);
    }
    atlas.height = powerOfTwoAtLeast(y + shelfHeight);
    return atlas;
}

}  // namespace assetgen
