#pragma once

#include <GLES/gl.h>

// GL ES has no GLU: the two matrix helpers the director's 3D projection needs. They live in the engine's
// namespace so they never clash with a system GLU of the same names.
namespace nimbrel2d {

/// Multiplies the current GL matrix by a symmetric perspective frustum: vertical field of view fovy in
/// degrees, width/height ratio aspect, near and far planes.
void gluPerspective(GLfloat fovy, GLfloat aspect, GLfloat zNear, GLfloat zFar);

/// Multiplies the current GL matrix by a view from the eye towards the centre with the given up
/// direction, then translates by −eye.
void gluLookAt(GLfloat eyex, GLfloat eyey, GLfloat eyez, GLfloat centerx, GLfloat centery, GLfloat centerz,
               GLfloat upx, GLfloat upy, GLfloat upz);

}  // namespace nimbrel2d
