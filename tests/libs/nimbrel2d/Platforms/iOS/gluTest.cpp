#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "libs/nimbrel2d/Platforms/iOS/glu.h"
#include "tests/support/GLFixture.h"

namespace nimbrel2d {
namespace {

using Matrix = std::array<double, 16>;  // column-major, as GL keeps it

// A real GL context, so the functions multiply a real GL matrix that is read back.
class GluTest : public testsupport::HeadlessGLTest {
protected:
    static Matrix current(GLenum which) {
        GLfloat m[16];
        glGetFloatv(which, m);
        Matrix result;
        for (int i = 0; i < 16; ++i) result[i] = m[i];
        return result;
    }

    static void expectNear(const Matrix& expected, const Matrix& actual) {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(expected[i], actual[i], 1e-4 * (1 + std::fabs(expected[i]))) << i;
    }
};

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) r[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
    return r;
}

const Matrix kScaleTwo = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};

TEST_F(GluTest, PerspectiveMultipliesTheCurrentMatrixByAFrustum) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2, 2, 2);
    gluPerspective(60, 1024.0f / 768, 0.5f, 1500);

    const double n = 0.5, f = 1500, top = n * std::tan(60 * M_PI / 360), right = top * 1024.0 / 768;
    const Matrix frustum = {
        n / right, 0, 0, 0, 0, n / top, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    expectNear(multiply(kScaleTwo, frustum), current(GL_PROJECTION_MATRIX));
}

TEST_F(GluTest, LookAtFromTheDirectorsEye) {
    // The director's default 3D view: eye straight above the middle of the screen.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(512, 384, 665.1f, 512, 384, 0, 0, 1, 0);
    const Matrix expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -512, -384, -665.1, 1};
    expectNear(expected, current(GL_MODELVIEW_MATRIX));
}

TEST_F(GluTest, LookAtAlongAnOddAxisOnTopOfTheCurrentMatrix) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(2, 2, 2);
    const double eye[3] = {1, 2, 3};
    gluLookAt(1, 2, 3, 4, -2, 3, 0, 0, 1);

    // Forward is (eye - centre) / 5 = (-0.6, 0.8, 0); side = up x forward = (-0.8, -0.6, 0); y = (0, 0, 1).
    const double z[3] = {-0.6, 0.8, 0}, x[3] = {-0.8, -0.6, 0}, y[3] = {0, 0, 1};
    Matrix view = {x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0, 0, 0, 0, 1};
    for (int row = 0; row < 3; ++row)
        view[12 + row] = -(view[row] * eye[0] + view[4 + row] * eye[1] + view[8 + row] * eye[2]);
    expectNear(multiply(kScaleTwo, view), current(GL_MODELVIEW_MATRIX));
}

TEST_F(GluTest, LookAtWithTheEyeOnTheCentreStaysFinite) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(1, 2, 3, 1, 2, 3, 0, 1, 0);
    // No forward axis: the rotation rows stay zero instead of turning into NaNs.
    const Matrix expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    expectNear(expected, current(GL_MODELVIEW_MATRIX));
}

}  // namespace
}  // namespace nimbrel2d
