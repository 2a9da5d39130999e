#pragma once

#include <GLES/gl.h>

#include "libs/nimbrel2d/ccTypes.h"

namespace nimbrel2d {

/// Writes the 4x4 column-major GL matrix of the affine transform t into m[0..15].
void CGAffineToGL(const CGAffineTransform& t, GLfloat* m);

}  // namespace nimbrel2d
