/*
 * Plain 2D vector arithmetic on CGPoint: length, normalisation, angle, interpolation, tolerant
 * comparison, rotation about a pivot and line intersection. The exported functions are built from
 * four small unnamed helpers that do the per-component work.
 */
#include "libs/nimbrel2d/Support/CGPointExtension.h"

#include <cfloat>
#include <cmath>

namespace nimbrel2d {

namespace {
CGPoint sub(CGPoint a, CGPoint b) { return {a.x - b.x, a.y - b.y}; }
CGPoint add(CGPoint a, CGPoint b) { return {a.x + b.x, a.y + b.y}; }
CGPoint mult(CGPoint v, float s) { return {v.x * s, v.y * s}; }
float dot(CGPoint a, CGPoint b) { return a.x * b.x + a.y * b.y; }
}  // namespace

float ccpLength(CGPoint v) { return std::sqrt(dot(v, v)); }

CGPoint ccpNormalize(CGPoint v) { return mult(v, 1.0f / ccpLength(v)); }

float ccpToAngle(CGPoint v) { return std::atan2(v.y, v.x); }

CGPoint ccpCompMult(CGPoint a, CGPoint b) { return {a.x * b.x, a.y * b.y}; }

// Weights the two ends by 1 − alpha and alpha. For example, a (0,0), b (4,8) and alpha 0.25 give
// (1,2).
CGPoint ccpLerp(CGPoint a, CGPoint b, float alpha) { return add(mult(a, 1.0f - alpha), mult(b, alpha)); }

bool ccpFuzzyEqual(CGPoint a, CGPoint b, float variance) {
    // Each axis is tested on its own, so the tolerance region is a square around a, not a circle.
    return a.x - variance <= b.x && b.x <= a.x + variance && a.y - variance <= b.y && b.y <= a.y + variance;
}

CGPoint ccpRotateByAngle(CGPoint v, CGPoint pivot, float angle) {
    const CGPoint r = sub(v, pivot);
    const float c = std::cos(angle), s = std::sin(angle);
    // Rotates the offset from the pivot with the usual cos/sin matrix and adds the pivot back. For
    // example, v (2,0), pivot (1,0) and angle π/2 give offset (1,0) and result (1,1).
    return {pivot.x + r.x * c - r.y * s, pivot.y + r.y * c + r.x * s};
}

bool ccpLineIntersect(CGPoint A, CGPoint B, CGPoint C, CGPoint D, float* S, float* T) {
    // Zero-length segments are rejected first, which also keeps r nonzero for the division at 47.
    if (ccpFuzzyEqual(sub(D, C), CGPointZero, FLT_EPSILON) ||
        ccpFuzzyEqual(sub(B, A), CGPointZero, FLT_EPSILON))
        return false;
    const CGPoint p = sub(B, A), q = sub(D, C), w = sub(A, C);
    const float r = dot(q, q);
    const float t = dot(q, p);
    const float denom = r * dot(p, p) - t * t;
    if (std::fabs(denom) < FLT_EPSILON) return false;
    const float v = dot(w, q);
    *S = (v * t - dot(w, p) * r) / denom;
    *T = (v + t * *S) / r;
    return true;
}

}  // namespace nimbrel2d
