#pragma once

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
bool CGRectIsEmpty(CGRect rect);
/// Min edges inclusive, max edges exclusive; an empty rectangle contains nothing.
bool CGRectContainsPoint(CGRect rect, CGPoint point);
bool CGRectIntersectsRect(CGRect a, CGRect b);
CGRect CGRectUnion(CGRect a, CGRect b);
CGRect CGRectOffset(CGRect rect, float dx, float dy);

CGAffineTransform CGAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
CGAffineTransform CGAffineTransformMakeTranslation(float tx, float ty);
CGAffineTransform CGAffineTransformMakeScale(float sx, float sy);
/// Counter-clockwise by angle radians in a y-up space.
CGAffineTransform CGAffineTransformMakeRotation(float angle);
/// t1 followed by t2.
CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2);
/// Each of these applies the new step before t (in t's own space).
CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, float tx, float ty);
CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, float sx, float sy);
CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& t, float angle);
/// The inverse; a singular transform comes back unchanged.
CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t);
bool CGAffineTransformIsIdentity(const CGAffineTransform& t);

CGPoint CGPointApplyAffineTransform(CGPoint point, const CGAffineTransform& t);
CGSize CGSizeApplyAffineTransform(CGSize size, const CGAffineTransform& t);
/// The bounding box of the transformed corners.
CGRect CGRectApplyAffineTransform(CGRect rect, const CGAffineTransform& t);

}  // namespace platform
