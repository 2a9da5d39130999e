/*
 * Checks the conversions of points, sizes and rects to and from their braced text, {x, y} and {{x,
 * y}, {w, h}}, and that these conversions round-trip.
 */
#include <gtest/gtest.h>

#include "platform/foundation/GeometryStrings.h"

namespace platform {
namespace {

TEST(GeometryStrings, WritesTheBracedForms) {
    // Numbers are written with the fewest digits that read back, so -2 is written without a
    // fraction.
    EXPECT_EQ("{1.5, -2}", NSStringFromCGPoint({1.5f, -2}));
    EXPECT_EQ("{480, 320}", NSStringFromCGSize({480, 320}));
    EXPECT_EQ("{{0.1, 2}, {30, 40.25}}", NSStringFromCGRect(CGRectMake(0.1f, 2, 30, 40.25f)));
}

TEST(GeometryStrings, ReadsRectsLeniently) {
    // The reader takes numbers in order whatever the separators, so missing ones are 0 and extra
    // ones are ignored. It reads signs, a leading point and exponents. A number too large for a
    // float becomes 0, and nan and inf are not read as numbers. In the last case the only number
    // found is 4, which lands in x.
    const struct {
        const char* text;
        CGRect rect;
    } cases[] = {
        {"{{0,0},{480,320}}", CGRectMake(0, 0, 480, 320)},
        {"{{ 2 , 4 }, { 30 , 40 }}", CGRectMake(2, 4, 30, 40)},
        {"{{-1.5,+2},{.5,1e2}}", CGRectMake(-1.5f, 2, 0.5f, 100)},
        {"{{1,2},{3}}", CGRectMake(1, 2, 3, 0)},
        {"{{7,8}}", CGRectMake(7, 8, 0, 0)},
        {"1 2 3 4 5", CGRectMake(1, 2, 3, 4)},
        {"", CGRectZero},
        {"{{a,-},{.,+}}", CGRectZero},
        {"{{1e99,2},{3,4}}", CGRectMake(0, 2, 3, 4)},
        {"{{nan,inf},{-inf,4}}", CGRectMake(4, 0, 0, 0)},  // words are not numbers
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rect, CGRectFromString(c.text))
            << c.text << " -> " << NSStringFromCGRect(CGRectFromString(c.text));
    }
}

TEST(GeometryStrings, ReadsPointsAndSizesAndRoundTrips) {
    EXPECT_EQ(CGPointMake(3, -4), CGPointFromString("{3, -4}"));
    EXPECT_EQ(CGPointMake(3, 0), CGPointFromString("{3}"));
    EXPECT_EQ(CGSizeMake(34, 44), CGSizeFromString("{34,44}"));
    // Values such as 1/3 and 1e-7 must come back exactly, so the text keeps enough digits for each
    // float.
    const CGRect rect = CGRectMake(0.1f, 1.0f / 3, -7.75f, 1e-7f);
    EXPECT_EQ(rect, CGRectFromString(NSStringFromCGRect(rect)));
    const CGPoint point{123456.789f, -0.001f};
    EXPECT_EQ(point, CGPointFromString(NSStringFromCGPoint(point)));
}

}  // namespace
}  // namespace platform
