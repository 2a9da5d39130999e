/*
 * Converts geometry between points and pixels through the shared scale factor, and angles between
 * degrees and radians. Each conversion reads the global at call time, so the same call gives other
 * numbers once the factor changes. Rectangles convert their origin and size alike.
 */
#pragma once

#include <cmath>

#include "libs/nimbrel2d/ccTypes.h"

namespace nimbrel2d {

/// Pixels per point: 1 at start, 2 once the director enables the high-resolution screen.
extern float __ccContentScaleFactor;

inline float CC_CONTENT_SCALE_FACTOR() { return __ccContentScaleFactor; }

inline CGPoint CC_POINT_POINTS_TO_PIXELS(CGPoint p) {
    return {p.x * __ccContentScaleFactor, p.y * __ccContentScaleFactor};
}
// Dividing undoes the multiply: with a factor of 2, the pixel point (30, 10) becomes (15, 5) in
// points.
inline CGPoint CC_POINT_PIXELS_TO_POINTS(CGPoint p) {
    return {p.x / __ccContentScaleFactor, p.y / __ccContentScaleFactor};
}
inline CGSize CC_SIZE_POINTS_TO_PIXELS(CGSize s) {
    return {s.width * __ccContentScaleFactor, s.height * __ccContentScaleFactor};
}
inline CGSize CC_SIZE_PIXELS_TO_POINTS(CGSize s) {
    return {s.width / __ccContentScaleFactor, s.height / __ccContentScaleFactor};
}
inline CGRect CC_RECT_POINTS_TO_PIXELS(CGRect r) {
    return {CC_POINT_POINTS_TO_PIXELS(r.origin), CC_SIZE_POINTS_TO_PIXELS(r.size)};
}
inline CGRect CC_RECT_PIXELS_TO_POINTS(CGRect r) {
    return {CC_POINT_PIXELS_TO_POINTS(r.origin), CC_SIZE_PIXELS_TO_POINTS(r.size)};
}

// The constants are π/180 and 180/π as floats: 90 degrees gives about 1.5708 radians.
constexpr float CC_DEGREES_TO_RADIANS(float degrees) { return degrees * 0.01745329252f; }
constexpr float CC_RADIANS_TO_DEGREES(float radians) { return radians * 57.29577951f; }

}  // namespace nimbrel2d
