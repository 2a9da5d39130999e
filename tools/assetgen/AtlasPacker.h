#pragma once

#include <vector>

namespace assetgen {

struct PackedRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Atlas {
    int width = 0, height = 0;      // powers of two
    std::vector<PackedRect> rects;  // in the order the sizes were given
};

/// Places pictures on shelves, tallest first, with a gap between them so that filtered sampling
/// at a frame's edge never reads its neighbour. The same sizes always give the same atlas.
Atlas packAtlas(const std::vector<PackedRect>& sizes);

}  // namespace assetgen
