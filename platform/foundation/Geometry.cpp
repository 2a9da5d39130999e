/*
 * Implements the rectangle and transform helpers on float records. Most rectangle operations first
 * standardize, so a negative width or height covers the same area measured from the other corner.
 * The null rectangle is recognized by an infinite origin coordinate; inset, integral and transform
 * return it unchanged, and intersection returns it for rectangles that do not overlap.
 */
#include "platform/foundation/Geometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Example: origin x 10 with width -4 becomes origin x 6 with width 4.
CGRect CGRectStandardize(CGRect rect) {
    if (rect.size.width < 0) {
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    if (rect.size.height < 0) {
        rect.origin.y += rect.size.height;
        rect.size.height = -rect.size.height;
    }
    return rect;
}

float CGRectGetMinX(CGRect rect) { return CGRectStandardize(rect).origin.x; }
float CGRectGetMinY(CGRect rect) { return CGRectStandardize(rect).origin.y; }
float CGRectGetMaxX(CGRect rect) {
    rect = CGRectStandardize(rect);
    return rect.origin.x + rect.size.width;
}
float CGRectGetMaxY(CGRect rect) {
    rect = CGRectStandardize(rect);
    return rect.origin.y + rect.size.height;
}
// No standardizing is needed for the middle: x 10 with width -4 gives 8, the same as x 6 with
// width 4.
float CGRectGetMidX(CGRect rect) { return rect.origin.x + rect.size.width / 2; }
float CGRectGetMidY(CGRect rect) { return rect.origin.y + rect.size.height / 2; }
float CGRectGetWidth(CGRect rect) { return std::fabs(rect.size.width); }
float CGRectGetHeight(CGRect rect) { return std::fabs(rect.size.height); }

// The null rectangle has zero size, so it counts as empty here.
bool CGRectIsEmpty(CGRect rect) { return rect.size.width == 0 || rect.size.height == 0; }
bool CGRectIsNull(CGRect rect) { return std::isinf(rect.origin.x) || std::isinf(rect.origin.y); }

bool CGRectContainsPoint(CGRect rect, CGPoint point) {
    if (CGRectIsEmpty(rect)) return false;
    // Half-open bounds: a point on the right or top edge is outside the rectangle.
    return point.x >= CGRectGetMinX(rect) && point.x < CGRectGetMaxX(rect) &&
           point.y >= CGRectGetMinY(rect) && point.y < CGRectGetMaxY(rect);
}

bool CGRectIntersectsRect(CGRect a, CGRect b) {
    if (CGRectIsEmpty(a) || CGRectIsEmpty(b)) return false;
    // Strict comparisons, so rectangles that only share an edge do not intersect.
    return CGRectGetMinX(a) < CGRectGetMaxX(b) && CGRectGetMinX(b) < CGRectGetMaxX(a) &&
           CGRectGetMinY(a) < CGRectGetMaxY(b) && CGRectGetMinY(b) < CGRectGetMaxY(a);
}

CGRect CGRectUnion(CGRect a, CGRect b) {
    // When both rectangles are empty, the result is b standardized.
    if (CGRectIsEmpty(a)) return CGRectStandardize(b);
    if (CGRectIsEmpty(b)) return CGRectStandardize(a);
    const float minX = std::min(CGRectGetMinX(a), CGRectGetMinX(b));
    const float minY = std::min(CGRectGetMinY(a), CGRectGetMinY(b));
    const float maxX = std::max(CGRectGetMaxX(a), CGRectGetMaxX(b));
    const float maxY = std::max(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectIntersection(CGRect a, CGRect b) {
    if (!CGRectIntersectsRect(a, b)) return CGRectNull;
    const float minX = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
    const float minY = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
    const float maxX = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
    const float maxY = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectInset(CGRect rect, float dx, float dy) {
    if (CGRectIsNull(rect)) return rect;
    rect = CGRectStandardize(rect);
    const float width = rect.size.width - 2 * dx, height = rect.size.height - 2 * dy;
    // Example: a rectangle 4 wide inset by 3 would be -2 wide, so the result is null.
    if (width < 0 || height < 0) return CGRectNull;
    return CGRectMake(rect.origin.x + dx, rect.origin.y + dy, width, height);
}

CGRect CGRectIntegral(CGRect rect) {
    if (CGRectIsNull(rect)) return rect;
    // Example: x 0.5 with width 2 gives min 0 and max ceil(2.5) = 3, so the width becomes 3.
    const float minX = std::floor(CGRectGetMinX(rect)), minY = std::floor(CGRectGetMinY(rect));
    const float maxX = std::ceil(CGRectGetMaxX(rect)), maxY = std::ceil(CGRectGetMaxY(rect));
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectOffset(CGRect rect, float dx, float dy) {
    rect.origin.x += dx;
    rect.origin.y += dy;
    return rect;
}

CGAffineTransform CGAffineTransformMakeRotation(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // The standard rotation matrix: with y up, a positive angle turns counter-clockwise.
    return {c, s, -s, c, 0, 0};
}

CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& t, float angle) {
    // The rotation is applied first, in t's own space, matching Translate and Scale.
    return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), t);
}

CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t) {
    const float determinant = t.a * t.d - t.b * t.c;
    // With a zero determinant there is no inverse, and dividing by it would give infinities.
    if (determinant == 0) return t;
    const float inv = 1.0f / determinant;
    // The inverse of the linear part is the adjugate divided by the determinant. The translation
    // is the negated original translation mapped through that inverse.
    return {t.d * inv,
            -t.b * inv,
            -t.c * inv,
            t.a * inv,
            (t.c * t.ty - t.d * t.tx) * inv,
            (t.b * t.tx - t.a * t.ty) * inv};
}

CGRect CGRectApplyAffineTransform(CGRect rect, const CGAffineTransform& t) {
    if (CGRectIsNull(rect)) return rect;
    rect = CGRectStandardize(rect);
    const float left = rect.origin.x, bottom = rect.origin.y;
    const float right = left + rect.size.width, top = bottom + rect.size.height;
    // All four corners are transformed because a rotation or shear can move any corner to the
    // extreme edge.
    const CGPoint corners[4] = {
        CGPointApplyAffineTransform({left, bottom}, t), CGPointApplyAffineTransform({right, bottom}, t),
        CGPointApplyAffineTransform({left, top}, t), CGPointApplyAffineTransform({right, top}, t)};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const CGPoint& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace platform
