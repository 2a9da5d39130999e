#pragma once

#include "libs/nimbrel2d/CCTexture2D.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/GLFixture.h"

namespace nimbrel2d::testing_support {

/// A headless surface set up as the director leaves it for a node's draw: pixel coordinates with the
/// origin bottom-left, 2D texturing and the vertex and texture-coordinate arrays on, no blending.
class TextureDrawTest : public testsupport::HeadlessGLTest {
protected:
    void SetUp() override {
        HeadlessGLTest::SetUp();
        useSurface(128, 128);
    }

    void useSurface(int width, int height) {
        createSurface(width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, GLfloat(width), 0, GLfloat(height), -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        clear({0, 0, 0, 0});
    }

    void clear(Colour c) {
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    /// Draws the texture's content at the origin (nearest sampling, so pixels come back exactly)
    /// and reads the surface back.
    testsupport::Pixels drawAtOrigin(CCTexture2D* texture) {
        texture->setAliasTexParameters();
        texture->drawAtPoint({0, 0});
        return readPixels();
    }

    /// The drawn picture's pixel (x, y), y = 0 its top row, when it was drawn at the origin.
    static testsupport::RGBA pictureAt(const testsupport::Pixels& pixels, int x, int y, int pictureHeight) {
        return pixels.atGL(x, pictureHeight - 1 - y);
    }
};

}  // namespace nimbrel2d::testing_support
