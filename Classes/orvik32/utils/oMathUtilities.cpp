/*
 * Small stateless float helpers for plane geometry, angle conversion, rounding and random numbers.
 * Lengths and the random scaling are computed in double before the result is turned back into
 * float.
 */
#include "Classes/orvik32/utils/oMathUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace vantorals {

namespace {
constexpr double kRandomRange = 2147483648.0;  // 2^31: rand() and random() answer below it
}

platform::CGPoint oMathUtilities::getMiddlePointWithX1(float x1, float y1, float x2, float y2) {
    return {(x1 + x2) * 0.5f, (y1 + y2) * 0.5f};
}

float oMathUtilities::toRad(float degrees) { return float(double(degrees) * 0.017453292519943295); }

float oMathUtilities::toDeg(float radians) { return float(double(radians) * 180.0 / std::numbers::pi); }

float oMathUtilities::getLengthBetweenPoint1(platform::CGPoint p1, platform::CGPoint p2) {
    return getLengthWithX1(p1.x, p1.y, p2.x, p2.y);
}

float oMathUtilities::getLengthWithX1(float x1, float y1, float x2, float y2) {
    // In double, so the squares of large coordinate differences keep their precision until the
    // root.
    double dx = double(x2) - x1, dy = double(y2) - y1;
    return float(std::sqrt(dx * dx + dy * dy));
}

float oMathUtilities::getAngleBetweenPoint1(platform::CGPoint p1, platform::CGPoint p2) {
    float degrees = std::atan2(p2.y - p1.y, p2.x - p1.x) * 57.29578f;
    // A negative atan2 direction is wrapped by a full turn, so from (0,0) to (0,-1) the result is
    // about 3π/2, not −π/2.
    if (degrees < 0) degrees += 360;
    return degrees * 0.017453292f;
}

platform::CGPoint oMathUtilities::getPointFrom(platform::CGPoint point, float distance, float angle) {
    return {point.x + distance * std::cos(angle), point.y + distance * std::sin(angle)};
}

float oMathUtilities::roundNumber(float value, float interval) {
    // The nearest multiple of interval: 7 with interval 5 gives 1.4, rounded to 1, so 5.
    return std::round(value / interval) * interval;
}

float oMathUtilities::getRandomNumber(float nMinimum, float nMaximum, float nRoundToInterval) {
    float lo = std::min(nMinimum, nMaximum), hi = std::max(nMinimum, nMaximum);
    float r = float(std::rand() / kRandomRange);
    // Example 0 to 10 by 5: lo + r·15 lies in [0,15), rounds to 0, 5, 10 or 15, and the clamp
    // turns 15 into 10.
    float value = roundNumber(lo + r * (hi - lo + nRoundToInterval), nRoundToInterval);
    // Rounding the top slice up would step one interval past the range.
    return std::clamp(value, lo, hi);
}

int oMathUtilities::getRandomInt(int nMinimum, int nMaximum) {
    int lo = std::min(nMinimum, nMaximum), hi = std::max(nMinimum, nMaximum);
    double r = double(random()) / kRandomRange;
    // Example 1 to 3: 1 + r·3 lies in [1,4), rounds to 1, 2, 3 or 4, and the clamp turns 4 into 3;
    // the span is taken in double so hi − lo cannot overflow int.
    return std::clamp(int(std::lround(lo + r * (double(hi) - lo + 1))), lo, hi);
}

}  // namespace vantorals
