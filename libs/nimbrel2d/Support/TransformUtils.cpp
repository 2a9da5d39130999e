/*
 * Expands a 2D affine transform into a 4x4 GL matrix, with z left unchanged and the translation in
 * elements 12 and 13.
 */
#include "libs/nimbrel2d/Support/TransformUtils.h"

#include <algorithm>

namespace nimbrel2d {

void CGAffineToGL(const CGAffineTransform& t, GLfloat* m) {
    std::fill(m, m + 16, 0.0f);
    m[0] = t.a;
    m[1] = t.b;
    m[4] = t.c;
    m[5] = t.d;
    m[10] = 1;
    m[12] = t.tx;
    m[13] = t.ty;
    m[15] = 1;
}

}  // namespace nimbrel2d
