/*
 * Checks the rect and affine transform functions: containment, intersection, union, inset and
 * integral bounds, and the transforms of points and rects. The null rect is what disjoint
 * intersections give, and moving or transforming it leaves it null.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Geometry.h"

namespace platform {
namespace {

// Compares the six components of two transforms within 1e-5, for results that pass through sine
// and cosine.
void expectNear(const CGAffineTransform& expected, const CGAffineTransform& actual) {
    const float e[] = {expected.a, expected.b, expected.c, expected.d, expected.tx, expected.ty};
    const float a[] = {actual.a, actual.b, actual.c, actual.d, actual.tx, actual.ty};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(e[i], a[i], 1e-5f) << "component " << i;
}

TEST(Rect, ContainsPointHasInclusiveMinAndExclusiveMaxEdges) {
    // The rect spans x from 10 to 40 and y from 20 to 60, so its origin corner is inside while
    // points on the far edges, x 40 or y 60, are not.
    const CGRect rect = CGRectMake(10, 20, 30, 40);
    const struct {
        CGPoint point;
        bool inside;
    } cases[] = {
        {{10, 20}, true}, {{39.9f, 59.9f}, true}, {{40, 30}, false}, {{20, 60}, false}, {{9.9f, 30}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, CGRectContainsPoint(rect, c.point)) << c.point.x << "," << c.point.y;
    // A rect of zero width contains nothing, and one with negative size covers the same area as
    // its standardized form, here 0 to 10 on each axis.
    EXPECT_FALSE(CGRectContainsPoint(CGRectMake(0, 0, 0, 10), {0, 5}));
    EXPECT_TRUE(CGRectContainsPoint(CGRectMake(10, 10, -10, -10), {5, 5}));
}

TEST(Rect, IntersectionUnionAndTransformedBounds) {
    EXPECT_TRUE(CGRectIntersectsRect(CGRectMake(0, 0, 10, 10), CGRectMake(5, 5, 10, 10)));
    // Rects that only share the edge at x 10 do not intersect.
    EXPECT_FALSE(CGRectIntersectsRect(CGRectMake(0, 0, 10, 10), CGRectMake(10, 0, 10, 10)));
    EXPECT_EQ(CGRectMake(0, 0, 15, 20), CGRectUnion(CGRectMake(0, 0, 10, 10), CGRectMake(5, 5, 10, 15)));
    // A quarter turn sends the corners of a 4 by 2 rect to x from -2 to 0 and y from 0 to 4, and
    // the result is their bounding box.
    const CGRect turned =
        CGRectApplyAffineTransform(CGRectMake(0, 0, 4, 2), CGAffineTransformMakeRotation(float(M_PI / 2)));
    EXPECT_NEAR(-2, turned.origin.x, 1e-5f);
    EXPECT_NEAR(0, turned.origin.y, 1e-5f);
    EXPECT_NEAR(2, turned.size.width, 1e-5f);
    EXPECT_NEAR(4, turned.size.height, 1e-5f);
}

TEST(Rect, TheNullRectangleIsWhatDisjointRectanglesShare) {
    const struct {
        CGRect a, b, shared;
    } cases[] = {
        {CGRectMake(0, 0, 10, 10), CGRectMake(5, 2, 10, 4), CGRectMake(5, 2, 5, 4)},
        {CGRectMake(0, 0, 10, 10), CGRectMake(-5, -5, 30, 30), CGRectMake(0, 0, 10, 10)},
        {CGRectMake(0, 0, 10, 10), CGRectMake(10, 0, 5, 5), CGRectNull},
        {CGRectMake(0, 0, 10, 10), CGRectNull, CGRectNull},
    };
    for (const auto& c : cases) {
        const CGRect shared = CGRectIntersection(c.a, c.b);
        // Null results are checked with CGRectIsNull alone, and only non-null ones are compared
        // field by field.
        EXPECT_EQ(CGRectIsNull(c.shared), CGRectIsNull(shared));
        if (!CGRectIsNull(c.shared)) {
            EXPECT_EQ(c.shared, shared);
        }
    }
    // Null counts as empty, but the zero rect is not null.
    EXPECT_TRUE(CGRectIsEmpty(CGRectNull));
    EXPECT_FALSE(CGRectIsNull(CGRectZero));
    // Null adds nothing to a union and stays null when moved or transformed.
    EXPECT_EQ(CGRectMake(1, 2, 3, 4), CGRectUnion(CGRectNull, CGRectMake(1, 2, 3, 4)));
    EXPECT_TRUE(CGRectIsNull(CGRectOffset(CGRectNull, 5, 5)));
    EXPECT_TRUE(CGRectIsNull(CGRectApplyAffineTransform(CGRectNull, CGAffineTransformMakeScale(2, 2))));
}

TEST(Rect, InsetAndIntegral) {
    // Insetting moves each side inward, so (0, 0, 10, 10) inset by 2 and 3 becomes (2, 3, 6, 4).
    // Negative amounts grow the rect, and an inset of 6 from a width of 10 leaves a negative
    // width, which gives null.
    EXPECT_EQ(CGRectMake(2, 3, 6, 4), CGRectInset(CGRectMake(0, 0, 10, 10), 2, 3));
    EXPECT_EQ(CGRectMake(-1, -1, 12, 12), CGRectInset(CGRectMake(0, 0, 10, 10), -1, -1));
    EXPECT_TRUE(CGRectIsNull(CGRectInset(CGRectMake(0, 0, 10, 10), 6, 0)));
    // The integral rect floors the minimum and ceils the maximum: x from 0.5 to 2.7 becomes 0 to
    // 3, and y from -1.5 to 1.5 becomes -2 to 2.
    EXPECT_EQ(CGRectMake(0, -2, 3, 4), CGRectIntegral(CGRectMake(0.5f, -1.5f, 2.2f, 3)));
    EXPECT_TRUE(CGRectIsNull(CGRectIntegral(CGRectNull)));
}

TEST(AffineTransform, ConcatAppliesTheFirstThenTheSecond) {
    const CGAffineTransform scale = CGAffineTransformMakeScale(2, 3);
    const CGAffineTransform move = CGAffineTransformMakeTranslation(10, 20);
    const CGPoint p{1, 1};
    // (1, 1) scaled by 2 and 3 is (2, 3), then moved by 10 and 20 is (12, 23). In the other order
    // it is (11, 21), then (22, 63).
    const CGPoint scaledThenMoved = CGPointApplyAffineTransform(p, CGAffineTransformConcat(scale, move));
    EXPECT_EQ(CGPointMake(12, 23), scaledThenMoved);
    const CGPoint movedThenScaled = CGPointApplyAffineTransform(p, CGAffineTransformConcat(move, scale));
    EXPECT_EQ(CGPointMake(22, 63), movedThenScaled);
    // Translate/Scale/Rotate put the new step first, in the transform's own space.
    expectNear(CGAffineTransformConcat(scale, move), CGAffineTransformScale(move, 2, 3));
}

TEST(AffineTransform, RotationIsCounterClockwiseInAYUpSpace) {
    // A quarter turn sends (1, 0) to (0, 1).
    const CGPoint turned =
        CGPointApplyAffineTransform({1, 0}, CGAffineTransformMakeRotation(float(M_PI / 2)));
    EXPECT_NEAR(0, turned.x, 1e-6f);
    EXPECT_NEAR(1, turned.y, 1e-6f);
}

TEST(AffineTransform, InvertUndoesAndLeavesSingularTransformsAlone) {
    const CGAffineTransform t =
        CGAffineTransformRotate(CGAffineTransformScale(CGAffineTransformMakeTranslation(5, -7), 2, 4), 0.3f);
    // A transform built from all three steps, followed by its inverse, gives the identity.
    expectNear(CGAffineTransformIdentity, CGAffineTransformConcat(t, CGAffineTransformInvert(t)));
    // The determinant 1 * 4 - 2 * 2 is 0, so there is no inverse and the transform comes back
    // unchanged.
    const CGAffineTransform singular = CGAffineTransformMake(1, 2, 2, 4, 3, 3);
    EXPECT_EQ(singular, CGAffineTransformInvert(singular));
}

}  // namespace
}  // namespace platform
