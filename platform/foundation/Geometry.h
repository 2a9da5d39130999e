#pragma once

#include <limits>

namespace platform {

/// The platform's geometry records: 32-bit floats, y up in the engine's GL space.
struct CGPoint {
    float x = 0, y = 0;
};
struct CGSize {
    float width = 0, height = 0;
};
struct CGRect {
    CGPoint origin;
    CGSize size;
};
/// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct CGAffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

inline constexpr CGPoint CGPointZero{0, 0};
inline constexpr CGSize CGSizeZero{0, 0};
inline constexpr CGRect CGRectZero{{0, 0}, {0, 0}};
/// "No rectangle": what an intersection of disjoint rectangles gives. Its origin is at infinity.
inline constexpr CGRect CGRectNull{
    {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()}, {0, 0}};
inline constexpr CGAffineTransform CGAffineTransformIdentity{1, 0, 0, 1, 0, 0};

constexpr CGPoint CGPointMake(float x, float y) { return {x, y}; }
constexpr CGSize CGSizeMake(float width, float height) { return {width, height}; }
constexpr CGRect CGRectMake(float x, float y, float width, float height) { return {{x, y}, {width, height}}; }

inline bool operator==(CGPoint a, CGPoint b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(CGSize a, CGSize b) { return a.width == b.width && a.height == b.height; }
inline bool operator==(CGRect a, CGRect b) { return a.origin == b.origin && a.size == b.size; }
inline bool operator==(const CGAffineTransform& l, const CGAffineTransform& r) {
    return l.a == r.a && l.b == r.b && l.c == r.c && l.d == r.d && l.tx == r.tx && l.ty == r.ty;
}
inline bool CGPointEqualToPoint(CGPoint a, CGPoint b) { return a == b; }
inline bool CGSizeEqualToSize(CGSize a, CGSize b) { return a == b; }
inline bool CGRectEqualToRect(CGRect a, CGRect b) { return a == b; }
inline bool CGAffineTransformEqualToTransform(const CGAffineTransform& a, const CGAffineTransform& b) {
    return a == b;
}

/// Rectangle edges, for rectangles of any sign of size.
float CGRectGetMinX(CGRect rect);
float CGRectGetMaxX(CGRect rect);
float CGRectGetMidX(CGRect rect);
float CGRectGetMinY(CGRect rect);
float CGRectGetMaxY(CGRect rect);
float CGRectGetMidY(CGRect rect);
float CGRectGetWidth(CGRect rect);
float CGRectGetHeight(CGRect rect);
/// A rectangle with non-negative width and height covering the same area.
CGRect CGRectStandardize(CGRect rect);
/// True for the null rectangle and for rectangles without area.
bool CGRectIsEmpty(CGRect rect);
bool CGRectIsNull(CGRect rect);
/// Min edges inclusive, max edges exclusive; an empty rectangle contains nothing.
bool CGRectContainsPoint(CGRect rect, CGPoint point);
bool CGRectIntersectsRect(CGRect a, CGRect b);
/// An empty (or null) rectangle adds nothing to a union.
CGRect CGRectUnion(CGRect a, CGRect b);
/// The shared area; the null rectangle when there is none.
CGRect CGRectIntersection(CGRect a, CGRect b);
/// Moves every edge inwards by dx and dy (outwards when negative); null when nothing is left.
CGRect CGRectInset(CGRect rect, float dx, float dy);
/// The smallest rectangle of whole numbers that covers `rect`.
CGRect CGRectIntegral(CGRect rect);
CGRect CGRectOffset(CGRect rect, float dx, float dy);

// The affine helpers run per node per frame: the simple ones are inline.
constexpr CGAffineTransform CGAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return {a, b, c, d, tx, ty};
}
constexpr CGAffineTransform CGAffineTransformMakeTranslation(float tx, float ty) {
    return {1, 0, 0, 1, tx, ty};
}
constexpr CGAffineTransform CGAffineTransformMakeScale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
/// Counter-clockwise by angle radians in a y-up space.
CGAffineTransform CGAffineTransformMakeRotation(float angle);
/// t1 followed by t2.
constexpr CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1,
                                                    const CGAffineTransform& t2) {
    return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}
/// Each of these applies the new step before t (in t's own space).
constexpr CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, float tx, float ty) {
    return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t);
}
constexpr CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, float sx, float sy) {
    return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t);
}
CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& t, float angle);
/// The inverse; a singular transform comes back unchanged.
CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t);
inline bool CGAffineTransformIsIdentity(const CGAffineTransform& t) { return t == CGAffineTransformIdentity; }

constexpr CGPoint CGPointApplyAffineTransform(CGPoint p, const CGAffineTransform& t) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}
constexpr CGSize CGSizeApplyAffineTransform(CGSize s, const CGAffineTransform& t) {
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}
/// The bounding box of the transformed corners; the null rectangle stays null.
CGRect CGRectApplyAffineTransform(CGRect rect, const CGAffineTransform& t);

}  // namespace platform
