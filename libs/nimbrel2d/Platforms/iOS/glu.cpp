/*
 * Provides the two GLU helpers as GL ES 1 matrix calls, acting on whichever matrix mode is
 * current. gluPerspective turns a field of view into glFrustumf bounds. gluLookAt builds a camera
 * basis with the local cross and normalize helpers, multiplies it onto the matrix and then moves
 * the eye to the origin.
 */
#include "libs/nimbrel2d/Platforms/iOS/glu.h"

#include <cmath>

namespace nimbrel2d {

namespace {
struct Vec3 {
    GLfloat x, y, z;
};

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A vector of length 0 stays as it is rather than turning into NaNs.
void normalize(Vec3& v) {
    const GLfloat length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0) return;
    v.x /= length;
    v.y /= length;
    v.z /= length;
}
}  // namespace

void gluPerspective(GLfloat fovy, GLfloat aspect, GLfloat zNear, GLfloat zFar) {
    // fovy * pi / 360 is half the angle in radians: fovy 60 and zNear 1 give ymax = tan(30°) ≈
    // 0.577, and with aspect 1.5, xmax ≈ 0.866.
    const GLfloat ymax = zNear * std::tan(fovy * 3.1415927f / 360.0f);
    const GLfloat xmax = ymax * aspect;
    glFrustumf(-xmax, xmax, -ymax, ymax, zNear, zFar);
}

void gluLookAt(GLfloat eyex, GLfloat eyey, GLfloat eyez, GLfloat centerx, GLfloat centery, GLfloat centerz,
               GLfloat upx, GLfloat upy, GLfloat upz) {
    // z points from the centre to the eye, x is up × z, and y = z × x makes the basis
    // right-handed.
    Vec3 z{eyex - centerx, eyey - centery, eyez - centerz};
    normalize(z);
    Vec3 x = cross({upx, upy, upz}, z);
    normalize(x);
    Vec3 y = cross(z, x);
    normalize(y);
    // Rows x, y and z, stored column-major.
    const GLfloat m[16] = {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, 0, 0, 0, 1};
    glMultMatrixf(m);
    glTranslatef(-eyex, -eyey, -eyez);
}

}  // namespace nimbrel2d
