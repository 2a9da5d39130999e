/*
 * Checks SubviewMap, which is built from a list of boxes and whose collect reports the indices of
 * boxes that a query rectangle may meet. The first test compares collect against a brute-force,
 * edge-inclusive overlap check over four seeded layouts with 400 queries each. It requires that no
 * box is missed and that every index is in range, while extra or repeated indices are allowed. The
 * second test limits how many distinct indices a small query may return among a thousand tiles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "platform/ui/SubviewMap.h"

namespace platform::ui {
namespace {

/// Whether two boxes share a point, edges included.
bool meet(CGRect a, CGRect b) {
    // Every comparison with NaN is false, so meet returns false whenever a coordinate is NaN, even
    // for meet(a, a).
    return CGRectGetMinX(a) <= CGRectGetMaxX(b) && CGRectGetMinX(b) <= CGRectGetMaxX(a) &&
           CGRectGetMinY(a) <= CGRectGetMaxY(b) && CGRectGetMinY(b) <= CGRectGetMaxY(a);
}

// Whatever the boxes, a rectangle finds every one it meets: small and large, crowded into a
// corner, among empty ones, not numbers, and rectangles inside, across and outside them all.
TEST(SubviewMapTest, ARectangleFindsEveryBoxItMeets) {
    // The fixed seed gives the same layouts and queries on every run.
    std::mt19937 random(77);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::vector<CGRect> boxes;
    } cases[] = {
        {"tiles of a grid",
         [] {
             std::vector<CGRect> boxes;
             for (int i = 0; i < 1000; ++i)
                 boxes.push_back(CGRectMake(float(i % 25) * 30.72f, float(i / 25) * 25.6f, 30.72f, 25.6f));
             return boxes;
         }()},
        {"scattered, some large",
         [&] {
             std::vector<CGRect> boxes;
             for (int i = 0; i < 300; ++i) {
                 // One box in ten is 200 to 900 wide, wide enough to stretch across much of the
                 // layout.
                 const float size = i % 10 == 0 ? uniform(200, 900) : uniform(0, 40);
                 boxes.push_back(CGRectMake(uniform(-100, 800), uniform(-100, 1100), size, uniform(0, 40)));
             }
             return boxes;
         }()},
        {"one far away, the rest in a corner",
         [] {
             std::vector<CGRect> boxes(40, CGRectMake(0, 0, 5, 5));
             boxes.push_back(CGRectMake(1e6f, 1e6f, 1, 1));
             return boxes;
         }()},
        {"empty and not numbers among them",
         [&] {
             std::vector<CGRect> boxes;
             for (int i = 0; i < 40; ++i)
                 boxes.push_back(i % 3 == 0   ? CGRectMake(uniform(0, 300), uniform(0, 300), 0, 0)
                                 : i % 7 == 0 ? CGRectMake(nan, 0, 10, 10)
                                              : CGRectMake(uniform(0, 300), uniform(0, 300), 20, 20));
             return boxes;
         }()},
    };
    for (const auto& c : cases) {
        const SubviewMap map(c.boxes);
        for (int query = 0; query < 400; ++query) {
            // Query 0 covers every finite box, and query 1 has a NaN x.
            const CGRect rect = query == 0   ? CGRectMake(-1e7f, -1e7f, 2e7f, 2e7f)
                                : query == 1 ? CGRectMake(nan, 0, 1, 1)
                                             : CGRectMake(uniform(-200, 900), uniform(-200, 1200),
                                                          uniform(0, 300), uniform(0, 100));
            std::vector<std::size_t> found;
            map.collect(rect, &found);
            for (std::size_t i = 0; i < c.boxes.size(); ++i) {
                // An empty box shows nothing.
                if (CGRectIsEmpty(c.boxes[i])) continue;
                // A box or query that does not meet itself holds a NaN, so its overlap cannot be
                // judged, and the box must then be reported.
                const bool unknown = !meet(c.boxes[i], c.boxes[i]) || !meet(rect, rect);
                if (unknown || meet(c.boxes[i], rect)) {
                    ASSERT_NE(found.end(), std::find(found.begin(), found.end(), i))
                        << c.what << ": box " << i << " missed by query " << query;
                }
            }
            for (std::size_t i : found) ASSERT_LT(i, c.boxes.size()) << c.what;
        }
    }
}

// The map is worth its making: a small rectangle among a thousand tiles finds a handful.
TEST(SubviewMapTest, ASmallRectangleAmongManyTilesFindsFew) {
    std::vector<CGRect> boxes;
    for (int i = 0; i < 1000; ++i)
        boxes.push_back(CGRectMake(float(i % 25) * 30.72f, float(i / 25) * 25.6f, 30.72f, 25.6f));
    const SubviewMap map(boxes);
    std::vector<std::size_t> found;
    map.collect(CGRectMake(284, 497, 200, 30), &found);
    std::sort(found.begin(), found.end());
    // collect may list an index more than once, so duplicates are dropped before counting.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // x 284–484 spans columns 9 to 15 and y 497–527 spans rows 19 and 20: 7 × 2 = 14 tiles.
    EXPECT_LE(found.size(), 60u) << "the 14 tiles under it, and few of their neighbours";
}

}  // namespace
}  // namespace platform::ui
