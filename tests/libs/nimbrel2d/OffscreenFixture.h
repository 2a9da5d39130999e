#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCLayerColor.h"
#include "tests/libs/nimbrel2d/DirectorFixture.h"
#include "tests/support/GLFixture.h"

namespace nimbrel2d::test {

/// The GL state that offscreen drawing changes and must give back.
struct GLStateSnapshot {
    GLint framebuffer = 0;
    std::array<GLint, 4> viewport{};
    std::array<GLfloat, 16> modelview{};
    std::array<GLfloat, 16> projection{};
    std::array<GLfloat, 4> clearColour{};

    static GLStateSnapshot now() {
        GLStateSnapshot s;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &s.framebuffer);
        glGetIntegerv(GL_VIEWPORT, s.viewport.data());
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview.data());
        glGetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
        glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColour.data());
        return s;
    }
    bool operator==(const GLStateSnapshot&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const GLStateSnapshot& s) {
    return out << "framebuffer " << s.framebuffer << ", viewport " << s.viewport[2] << "x" << s.viewport[3]
               << ", clear colour " << s.clearColour[0] << " " << s.clearColour[1] << " " << s.clearColour[2]
               << " " << s.clearColour[3];
}

/// The director on a headless view (64 x 48) whose own framebuffer, not 0, is bound: offscreen
/// drawing must bind that one again, not the window's.
class OffscreenTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        open();
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer());
        ASSERT_NE(0u, viewFramebuffer());
    }
    void TearDown() override {
        CCConfiguration::sharedConfiguration()->setSupportsFramebufferObjects(true);
        DirectorTest::TearDown();
    }
    GLuint viewFramebuffer() const { return view->renderer()->defaultFrameBuffer(); }
    /// What the view shows now.
    testsupport::Pixels viewPixels() {
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer());
        return testsupport::readFramebuffer(kWidth, kHeight);
    }
    /// A layer of one opaque colour, `size` points at `position`.
    static CCLayerColor* block(ccColor3B colour, CGSize size, CGPoint position = CGPointZero) {
        CCLayerColor* layer =
            CCLayerColor::layerWithColor(ccc4(colour.r, colour.g, colour.b, 255), size.width, size.height);
        layer->setPosition(position);
        return layer;
    }
};

}  // namespace nimbrel2d::test
