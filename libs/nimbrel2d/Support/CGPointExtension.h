#pragma once

#include "libs/nimbrel2d/ccTypes.h"

namespace nimbrel2d {

/// Length of the vector v.
float ccpLength(CGPoint v);
/// v scaled to length 1; the zero vector has no direction and gives NaN components.
CGPoint ccpNormalize(CGPoint v);
/// Angle of v from the x axis, in radians.
float ccpToAngle(CGPoint v);
/// Component-wise product.
CGPoint ccpCompMult(CGPoint a, CGPoint b);
/// a at alpha 0, b at alpha 1, straight between.
CGPoint ccpLerp(CGPoint a, CGPoint b, float alpha);
/// Whether b lies within variance of a on both axes (bounds included).
bool ccpFuzzyEqual(CGPoint a, CGPoint b, float variance);
/// v turned by angle radians (counter-clockwise) around pivot.
CGPoint ccpRotateByAngle(CGPoint v, CGPoint pivot, float angle);
/// Where the line through A and B meets the line through C and D: the point is A + S·(B − A) =
/// C + T·(D − C), with S and T not limited to [0, 1]. Returns false, leaving S and T alone, when a
/// segment has no length or the lines are parallel.
bool ccpLineIntersect(CGPoint A, CGPoint B, CGPoint C, CGPoint D, float* S, float* T);

}  // namespace nimbrel2d
