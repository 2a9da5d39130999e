/*
 * Checks the 2D point helpers against hand-worked numbers: length, normalising, angle,
 * component-wise product, interpolation, fuzzy comparison, rotation about a pivot and line
 * intersection. The table-driven tests stream each case's point or name into the failure message,
 * so a failing row can be told apart from the others.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "libs/nimbrel2d/Support/CGPointExtension.h"

namespace nimbrel2d {
namespace {

// Pi rounded to float precision; the rotation test compares within 1e-6 because functions of this
// rounded value do not land exactly on zero.
constexpr float kPi = 3.14159265f;

TEST(CGPointExtension, VectorFunctions) {
    // A 3-4-5 triangle: sqrt(9 + 16) = 5, and the negative y does not change the length.
    EXPECT_FLOAT_EQ(5, ccpLength({3, -4}));
    const CGPoint unit = ccpNormalize({3, 4});
    EXPECT_FLOAT_EQ(0.6f, unit.x);
    EXPECT_FLOAT_EQ(0.8f, unit.y);
    EXPECT_FLOAT_EQ(kPi / 2, ccpToAngle({0, 2}));
    EXPECT_FLOAT_EQ(-kPi / 2, ccpToAngle({0, -2}));
    EXPECT_EQ(CGPointMake(-6, 10), ccpCompMult({2, 5}, {-3, 2}));
    // At t = 0.25 the point is a quarter of the way along: (0.25 * 8, 0.25 * 16) = (2, 4). At t =
    // 1 it lands exactly on the end point.
    EXPECT_EQ(CGPointMake(2, 4), ccpLerp({0, 0}, {8, 16}, 0.25f));
    EXPECT_EQ(CGPointMake(8, 16), ccpLerp({0, 0}, {8, 16}, 1));
}

TEST(CGPointExtension, FuzzyEqualIncludesItsBounds) {
    const struct {
        CGPoint b;
        bool equal;
    } cases[] = {{{1.5f, 2.5f}, true},  {{0.5f, 1.5f}, true},  {{1.5f, 1.5f}, true},
                 {{1.6f, 2.0f}, false}, {{1.0f, 2.6f}, false}, {{0.4f, 2.0f}, false}};
    // The tolerance includes its bounds: (1.5, 2.5) differs by exactly 0.5 on both axes and still
    // counts as equal, while 1.6, 2.6 or 0.4 goes past 0.5 on one axis.
    for (const auto& c : cases) EXPECT_EQ(c.equal, ccpFuzzyEqual({1, 2}, c.b, 0.5f)) << c.b.x << "," << c.b.y;
}

TEST(CGPointExtension, RotatesCounterClockwiseAroundThePivot) {
    // The offset from the pivot, (2, 0), turns a quarter turn counter-clockwise to (0, 2), giving
    // (1, 3).
    const CGPoint turned = ccpRotateByAngle({3, 1}, {1, 1}, kPi / 2);
    EXPECT_NEAR(1, turned.x, 1e-6);
    EXPECT_NEAR(3, turned.y, 1e-6);
    const CGPoint half = ccpRotateByAngle({2, 0}, {0, 0}, kPi);
    EXPECT_NEAR(-2, half.x, 1e-6);
    EXPECT_NEAR(0, half.y, 1e-6);
}

TEST(CGPointExtension, LineIntersect) {
    const struct {
        const char* name;
        CGPoint a, b, c, d;
        bool meet;
        float s, t;
    } cases[] = {
        {"crossing diagonals", {0, 0}, {1, 1}, {0, 1}, {1, 0}, true, 0.5f, 0.5f},
        // The lines meet outside both segments: S and T are not clamped.
        {"beyond the segments", {0, 0}, {1, 0}, {3, -1}, {3, 1}, true, 3.0f, 0.5f},
        {"before the first segment", {0, 0}, {2, 0}, {-1, 5}, {-1, 4}, true, -0.5f, 5.0f},
        {"parallel", {0, 0}, {1, 1}, {0, 1}, {1, 2}, false, 0, 0},
        {"same line", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false, 0, 0},
        {"first segment a point", {1, 1}, {1, 1}, {0, 1}, {1, 0}, false, 0, 0},
        {"second segment a point", {0, 0}, {1, 1}, {2, 2}, {2, 2}, false, 0, 0},
    };
    for (const auto& c : cases) {
        // The -99 sentinels show whether the function leaves s and t untouched when it reports no
        // intersection.
        float s = -99, t = -99;
        // s and t are the positions along AB and CD. In "beyond the segments", AB lies on y = 0
        // and CD on x = 3, so they meet at (3, 0): s = 3 along AB and t = 0.5 along CD.
        EXPECT_EQ(c.meet, ccpLineIntersect(c.a, c.b, c.c, c.d, &s, &t)) << c.name;
        if (c.meet) {
            EXPECT_FLOAT_EQ(c.s, s) << c.name;
            EXPECT_FLOAT_EQ(c.t, t) << c.name;
        } else {
            EXPECT_EQ(-99, s) << c.name;
            EXPECT_EQ(-99, t) << c.name;
        }
    }
}

}  // namespace
}  // namespace nimbrel2d
