#pragma once

#include <utility>

#include "libs/nimbrel2d/ccMacros.h"
#include "tests/support/GLFixture.h"

namespace nimbrel2d::test {

/// A headless surface in the state the director leaves for every node's draw: an ortho projection
/// in pixels, the vertex, colour and texture-coordinate arrays and 2D texturing on, blending on with
/// the default (GL_ONE, GL_ONE_MINUS_SRC_ALPHA); cleared to black.
class DrawStateTest : public testsupport::HeadlessGLTest {
protected:
    void SetUp() override {
        HeadlessGLTest::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, width_, 0, height_, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);
        clear(0, 0, 0);
        glColor4f(1, 1, 1, 1);
    }
    void TearDown() override {
        __ccContentScaleFactor = 1;
        HeadlessGLTest::TearDown();
    }
    void clear(GLfloat r, GLfloat g, GLfloat b) {
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void expectDrawStateRestored() {
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    }
    /// The blend function now set.
    std::pair<GLint, GLint> blendFunction() const {
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        return {src, dst};
    }
};

}  // namespace nimbrel2d::test
