/*
 * Gives GL tests a headless drawing surface and ways to inspect it. HeadlessGLTest builds a
 * window, a view, a GL layer and an OpenGL ES 1 context, with a framebuffer whose storage comes
 * from the layer. readFramebuffer copies pixels into Pixels, and colourNear compares colours
 * channel by channel. createSurface must run before drawing, and TearDown frees everything through
 * destroySurface.
 */
#include "tests/support/GLFixture.h"

#include <cstdlib>

namespace testsupport {

std::ostream& operator<<(std::ostream& out, const RGBA& c) {
    return out << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

Pixels::Pixels(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {}

// Coordinates are those of glReadPixels, with row 0 at the bottom. A pixel outside the image
// records a non-fatal failure and returns a default RGBA.
RGBA Pixels::atGL(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside " << width_ << "x" << height_;
        return {};
    }
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Pixels readFramebuffer(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // An RGBA row is width*4 bytes, always a multiple of 4, so this alignment adds no padding and
    // the vector's size fits exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return Pixels(width, height, std::move(rgba));
}

testing::AssertionResult colourNear(RGBA actual, RGBA expected, int tolerance) {
    // Each channel is compared inclusively: with tolerance 3, 100 against 103 passes and 100
    // against 104 fails.
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

bool makeDrawableFramebuffer(platform::EAGLContext* context, platform::EAGLLayer* layer, GLuint* framebuffer,
                             GLuint* renderbuffer) {
    glGenFramebuffersOES(1, framebuffer);
    glGenRenderbuffersOES(1, renderbuffer);
    // Both must be bound before the call below, which gives the bound renderbuffer storage from
    // the layer in the current context.
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, *framebuffer);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, *renderbuffer);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                 *renderbuffer);
    return context->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, layer);
}

void HeadlessGLTest::createSurface(int width, int height, const char* colorFormat) {
    // Frees any earlier surface, so calling this twice is allowed. A failed ASSERT returns early,
    // and TearDown frees whatever was made.
    destroySurface();
    using namespace platform;
    width_ = width;
    height_ = height;
    window_ = Window::windowWithFrame(CGRectMake(0, 0, width, height));
    ASSERT_TRUE(window_);
    view_ = View::viewWithFrame(window_->bounds());
    window_->setRootView(view_);
    layer_ = EAGLLayer::layerForView(view_);
    layer_->setDrawableProperties(false, colorFormat);
    context_ = Ref<EAGLContext>::adopt(EAGLContext::newContext(EAGLRenderingAPI::OpenGLES1));
    ASSERT_TRUE(context_);
    ASSERT_TRUE(EAGLContext::setCurrentContext(context_));
    ASSERT_TRUE(makeDrawableFramebuffer(context_, layer_, &framebuffer_, &renderbuffer_));
    ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE_OES), glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES));
    glViewport(0, 0, width, height);
}

void HeadlessGLTest::destroySurface() {
    // GL names are deleted only while this context is current, because GL calls act on the current
    // context.
    if (context_ && platform::EAGLContext::currentContext() == context_.get()) {
        glDeleteFramebuffersOES(1, &framebuffer_);
        glDeleteRenderbuffersOES(1, &renderbuffer_);
    }
    framebuffer_ = renderbuffer_ = 0;
    // Best effort: letting go of the context is answered false here though nothing is left to undo.
    (void)platform::EAGLContext::setCurrentContext(nullptr);
    context_ = nullptr;
    if (layer_) layer_->detachView();
    layer_ = nullptr;
    view_ = nullptr;
    window_ = nullptr;
}

void HeadlessGLTest::TearDown() { destroySurface(); }

}  // namespace testsupport
