/*
 * Checks the maths helpers on fixed inputs: the midpoint, angles in one turn, degree and radian
 * conversion, length, a point at a distance and angle, rounding to a step, and that random numbers
 * stay between their bounds and reach both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>

#include "Classes/orvik32/utils/oMathUtilities.h"

using vantorals::oMathUtilities;

TEST(oMathUtilities, MiddlePointKeepsTheSignOfTheAverage) {
    // Worked example: the midpoint of (-4, 2) and (-2, -6) is (-3, -2), negative like the averages
    // themselves.
    platform::CGPoint m = oMathUtilities::getMiddlePointWithX1(-4, 2, -2, -6);
    EXPECT_EQ(m.x, -3);
    EXPECT_EQ(m.y, -2);
}

TEST(oMathUtilities, AnglesLieInOneTurnAndConvertBothWays) {
    struct Case {
        platform::CGPoint to;
        double expected;
    };
    // Angles are measured from the positive x axis into [0, 2π), so straight down gives 3π/2, not
    // -π/2.
    for (Case c : {Case{{1, 0}, 0}, Case{{0, 1}, std::numbers::pi / 2}, Case{{-1, 0}, std::numbers::pi},
                   Case{{0, -1}, 3 * std::numbers::pi / 2}}) {
        EXPECT_NEAR(oMathUtilities::getAngleBetweenPoint1({0, 0}, c.to), c.expected, 1e-5)
            << c.to.x << "," << c.to.y;
    }
    EXPECT_FLOAT_EQ(oMathUtilities::toRad(180), float(std::numbers::pi));
    EXPECT_FLOAT_EQ(oMathUtilities::toDeg(float(std::numbers::pi / 2)), 90);
    EXPECT_FLOAT_EQ(oMathUtilities::getLengthBetweenPoint1({1, 1}, {4, 5}), 5);
    platform::CGPoint p = oMathUtilities::getPointFrom({1, 1}, 2, float(std::numbers::pi / 2));
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 3, 1e-6);
    // Halfway values round away from zero: 7.5 gives 10 and -7.5 gives -10.
    EXPECT_FLOAT_EQ(oMathUtilities::roundNumber(7.5f, 5), 10);
    EXPECT_FLOAT_EQ(oMathUtilities::roundNumber(-7.5f, 5), -10);
}

// The top slice of the random range used to round up one interval past the larger bound.
TEST(oMathUtilities, RandomNumbersStayWithinTheirBoundsAndReachBoth) {
    // Both generators get a fixed seed, so every run draws the same numbers.
    std::srand(7);
    srandom(7);
    bool sawLow = false, sawHigh = false, sawIntLow = false, sawIntHigh = false;
    for (int i = 0; i < 20000; ++i) {
        // Larger bound first, then the smaller, then the step: each value is 2, 4, 6, 8 or 10, and
        // 20000 draws must hit both ends.
        float v = oMathUtilities::getRandomNumber(10, 2, 2);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 10);
        EXPECT_FLOAT_EQ(oMathUtilities::roundNumber(v, 2), v);
        sawLow |= v == 2;
        sawHigh |= v == 10;
        int n = oMathUtilities::getRandomInt(3, 1);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 3);
        sawIntLow |= n == 1;
        sawIntHigh |= n == 3;
    }
    EXPECT_TRUE(sawLow && sawHigh && sawIntLow && sawIntHigh);
}
