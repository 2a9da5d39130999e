/*
 * Feeds lists of picture sizes to assetgen::packAtlas and checks each atlas it returns: both sides
 * a power of two, one rect per input in input order with that input's size, every rect inside the
 * atlas, and every pair at least two pixels apart.
 */
#include <gtest/gtest.h>

#include "tools/assetgen/AtlasPacker.h"

namespace {

using assetgen::PackedRect;

// Clearing the lowest set bit leaves zero only when one bit is set: 64 & 63 is 0, but 96 & 95 is
// 64; the positive test keeps 0 out.
bool isPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

/// Rectangles that do not overlap even when each is grown by the gap on its right and bottom.
bool apart(const PackedRect& a, const PackedRect& b) {
    // With a at x 0 and width 10, b clears it from x 12 on; at x 11 they touch unless the other
    // axis separates them.
    return a.x + a.width + 2 <= b.x || b.x + b.width + 2 <= a.x || a.y + a.height + 2 <= b.y ||
           b.y + b.height + 2 <= a.y;
}

TEST(AtlasPacker, EveryPictureGetsItsOwnPlaceInsideTheAtlas) {
    const std::vector<std::vector<PackedRect>> cases = {
        {{0, 0, 1, 1}},
        {{0, 0, 1024, 34}, {0, 0, 11, 213}, {0, 0, 43, 43}, {0, 0, 43, 43}},
        {{0, 0, 2048, 14}, {0, 0, 2048, 10}},
        {{0, 0, 1024, 768}, {0, 0, 300, 260}, {0, 0, 120, 120}, {0, 0, 110, 40}, {0, 0, 5, 700}},
        [] {
            std::vector<PackedRect> many;
            // Sizes run 7 to 96 wide and 5 to 74 high; i = 1 gives 44 by 58.
            for (int i = 1; i <= 60; ++i) many.push_back({0, 0, 7 + (i * 37) % 90, 5 + (i * 53) % 70});
            return many;
        }(),
    };
    for (const auto& sizes : cases) {
        const auto atlas = assetgen::packAtlas(sizes);
        EXPECT_TRUE(isPowerOfTwo(atlas.width)) << atlas.width;
        EXPECT_TRUE(isPowerOfTwo(atlas.height)) << atlas.height;
        ASSERT_EQ(atlas.rects.size(), sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const auto& rect = atlas.rects[i];
            EXPECT_EQ(rect.width, sizes[i].width);
            EXPECT_EQ(rect.height, sizes[i].height);
            EXPECT_GE(rect.x, 0);
            EXPECT_GE(rect.y, 0);
            EXPECT_LE(rect.x + rect.width, atlas.width);
            EXPECT_LE(rect.y + rect.height, atlas.height);
            for (std::size_t j = 0; j < i; ++j) EXPECT_TRUE(apart(rect, atlas.rects[j])) << i << " and " << j;
        }
    }
}

}  // namespace
