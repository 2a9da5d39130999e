/*
 * Checks that an affine transform (a, b, c, d, tx, ty) is spread into a column-major 4x4 GL
 * matrix, with identity values in the slots it does not use.
 */
#include <gtest/gtest.h>

#include "libs/nimbrel2d/Support/TransformUtils.h"

namespace nimbrel2d {
namespace {

TEST(CGAffineToGL, PlacesTheAffinePartsInAColumnMajorMatrix) {
    GLfloat m[16];
    std::fill(m, m + 16, 7.0f);  // every slot must be written
    CGAffineToGL(CGAffineTransformMake(1, 2, 3, 4, 5, 6), m);
    const GLfloat expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(expected[i], m[i]) << i;
}

}  // namespace
}  // namespace nimbrel2d
