/*
 * Tests EAGLContext on a headless GL fixture that already provides a window, view, layer, current
 * context, framebuffer and renderbuffer; per the first test, its drawable is 64 by 64 RGBA8. The
 * tests cover storage taken from the layer, presenting the frame upright to the window without
 * disturbing the caller's GL state, and sharing textures only within a sharegroup, even across
 * threads. They also cover the cases where presenting fails.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/app/EAGLContext.h"
#include "platform/app/EAGLSharegroup.h"
#include "tests/support/GLFixture.h"

namespace platform {
namespace {

using testsupport::colourNear;
using testsupport::HeadlessGLTest;
using testsupport::Pixels;
using testsupport::RGBA;

// Clears to an opaque colour. When called from fillRect, the scissor box limits the clear.
void clearTo(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Fills a rectangle by a scissored clear, so no geometry or texture state is involved. The scissor
// is turned off afterwards so later clears cover the whole buffer again.
void fillRect(float x, float y, float w, float h, float r, float g, float b) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    clearTo(r, g, b);
    glDisable(GL_SCISSOR_TEST);
}

using EAGLContextTest = HeadlessGLTest;

TEST_F(EAGLContextTest, TheDrawableStorageHasTheLayerSizeAndFormat) {
    GLint width = 0, height = 0, format = 0;
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_INTERNAL_FORMAT_OES, &format);
    EXPECT_EQ(64, width);
    EXPECT_EQ(64, height);
    EXPECT_EQ(GL_RGBA8_OES, format);

    // The surface is replaced with a 40 by 30 RGB565 one, and the same queries must now report
    // that size and format.
    createSurface(40, 30, kEAGLColorFormatRGB565);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_INTERNAL_FORMAT_OES, &format);
    EXPECT_EQ(40, width);
    EXPECT_EQ(30, height);
    EXPECT_EQ(GL_RGB565_OES, format);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(EAGLContextTest, StorageFollowsTheViewWhenTheWindowIsResized) {
    // Resizing the window resizes its root view. Storage is then requested again from the layer to
    // pick up the new size, and the window's pixel size matches the bounds.
    window_->setSize(CGSizeMake(100, 50));
    EXPECT_EQ(CGSizeMake(100, 50), view_->bounds().size);
    ASSERT_TRUE(context_->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, layer_));
    GLint width = 0, height = 0;
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height);
    EXPECT_EQ(100, width);
    EXPECT_EQ(50, height);
    EXPECT_EQ(CGSizeMake(100, 50), window_->pixelSize());
}

TEST_F(EAGLContextTest, PresentingShowsTheFrameInTheWindowUpright) {
    clearTo(0, 0, 1);
    fillRect(0, 0, 16, 8, 1, 0, 0);  // bottom-left corner in GL
    ASSERT_TRUE(present());
    // The red rectangle was drawn at GL's bottom-left, so finding it at atGL(2, 2) in the captured
    // window shows the frame arrived upright.
    Pixels shown(64, 64, window_->captureContents());
    EXPECT_TRUE(colourNear(shown.atGL(2, 2), RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(colourNear(shown.atGL(40, 40), RGBA{0, 0, 255, 255}));
    // Presenting leaves this context current and its framebuffer as it was.
    EXPECT_EQ(context_.get(), EAGLContext::currentContext());
    // Reads the context's own framebuffer, whose contents presenting must leave intact.
    EXPECT_TRUE(colourNear(readPixels().atGL(2, 2), RGBA{255, 0, 0, 255}));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(GLint(framebuffer_), bound);
}

TEST_F(EAGLContextTest, TheWindowShowsTheLastFramePresentedInEitherColourFormat) {
    // Each format gets a fresh 64 by 48 surface. Presenting twice checks that the window keeps the
    // second frame and not the first.
    for (const char* format : {kEAGLColorFormatRGBA8, kEAGLColorFormatRGB565}) {
        SCOPED_TRACE(format);
        createSurface(64, 48, format);
        GLuint texture = 0;  // the drawing's own binding, which presenting must leave alone
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        clearTo(1, 0, 0);
        ASSERT_TRUE(present());
        clearTo(0, 1, 0);
        fillRect(0, 0, 8, 8, 0, 0, 1);
        ASSERT_TRUE(present());
        Pixels shown(64, 48, window_->captureContents());
        EXPECT_TRUE(colourNear(shown.atGL(2, 2), RGBA{0, 0, 255, 255}));
        EXPECT_TRUE(colourNear(shown.atGL(60, 44), RGBA{0, 255, 0, 255}));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // Presenting must not change the texture bound by the drawing code.
        EXPECT_EQ(GLint(texture), bound);
        glDeleteTextures(1, &texture);
    }
}

TEST_F(EAGLContextTest, ContextsOfDifferentGroupsTakeTurnsPresentingToOneWindow) {
    clearTo(0, 1, 0);
    ASSERT_TRUE(present());
    // Created without a sharegroup, so this context is outside context_'s group.
    Ref<EAGLContext> stranger = Ref<EAGLContext>::adopt(EAGLContext::newContext(EAGLRenderingAPI::OpenGLES1));
    ASSERT_TRUE(EAGLContext::setCurrentContext(stranger));
    GLuint framebuffer = 0, renderbuffer = 0;
    // Gives the stranger its own framebuffer and renderbuffer on the same layer_, so both contexts
    // present to one window.
    ASSERT_TRUE(testsupport::makeDrawableFramebuffer(stranger, layer_, &framebuffer, &renderbuffer));
    glViewport(0, 0, 64, 64);
    clearTo(1, 1, 0);
    ASSERT_TRUE(stranger->presentRenderbuffer(GL_RENDERBUFFER_OES));
    // Yellow at the centre shows the stranger's present replaced the earlier green frame.
    EXPECT_TRUE(colourNear(Pixels(64, 64, window_->captureContents()).atGL(32, 32), RGBA{255, 255, 0, 255}));
    glDeleteFramebuffersOES(1, &framebuffer);
    glDeleteRenderbuffersOES(1, &renderbuffer);

    ASSERT_TRUE(EAGLContext::setCurrentContext(context_));
    ASSERT_TRUE(present());
    // context_'s renderbuffer still holds green, and presenting it again must take the window
    // back.
    EXPECT_TRUE(colourNear(Pixels(64, 64, window_->captureContents()).atGL(32, 32), RGBA{0, 255, 0, 255}));
}

TEST_F(EAGLContextTest, PresentingNeedsAWindowAndTheDrawableAttached) {
    // With no framebuffer bound there is nothing to present.
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    EXPECT_FALSE(present());
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_);
    GLuint other = 0;
    glGenRenderbuffersOES(1, &other);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, other);
    EXPECT_FALSE(present());  // never given drawable storage
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer_);
    glDeleteRenderbuffersOES(1, &other);
    // Once the view is removed from the window, the layer has no window to present to.
    window_->setRootView(nullptr);
    EXPECT_FALSE(present());
    // None of the failed presents may leave a GL error behind.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(EAGLContextTest, AContextInTheShareGroupSeesTexturesMadeOnAnotherThread) {
    // Passing context_'s sharegroup puts the loader in the same group.
    Ref<EAGLContext> loader =
        Ref<EAGLContext>::adopt(EAGLContext::newContext(EAGLRenderingAPI::OpenGLES1, context_->sharegroup()));
    ASSERT_TRUE(loader);
    EXPECT_EQ(context_->sharegroup(), loader->sharegroup());
    EXPECT_EQ(context_.get(), EAGLContext::currentContext());  // creation leaves the current one alone

    GLuint texture = 0;
    // The thread writes the texture name, and join orders that write before the main thread reads
    // it.
    std::thread thread([&] {
        ASSERT_TRUE(EAGLContext::setCurrentContext(loader));
        EXPECT_EQ(loader.get(), EAGLContext::currentContext());
        // Four opaque green RGBA pixels for a 2 by 2 texture.
        const std::uint8_t green[4 * 4] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
        // The default minification filter uses mipmaps, and this texture has none. Nearest
        // filtering keeps it complete so it samples as green.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        // Finishes the upload before the thread lets go of its context and the main context uses
        // the texture.
        glFinish();
        (void)EAGLContext::setCurrentContext(nullptr);  // the thread ends with it either way
    });
    thread.join();
    EXPECT_EQ(context_.get(), EAGLContext::currentContext());  // current is per thread

    // Draw the loader's texture over the whole surface from the main context.
    clearTo(0, 0, 0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Four corners from -1 to 1 drawn as a triangle strip make a quad. Texture coordinates from 0
    // to 1 stretch the 2 by 2 texture across it.
    const GLfloat vertices[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLfloat texCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    // Green at the centre shows the texture made on the other thread is usable from the main
    // context.
    EXPECT_TRUE(colourNear(readPixels().atGL(32, 32), RGBA{0, 255, 0, 255}));
    glDeleteTextures(1, &texture);
}

TEST_F(EAGLContextTest, AContextOutsideTheGroupDoesNotSeeItsTextures) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Binding the name and giving it 1 by 1 storage with no data make it a texture object in
    // context_'s group.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    Ref<EAGLContext> stranger = Ref<EAGLContext>::adopt(EAGLContext::newContext(EAGLRenderingAPI::OpenGLES1));
    ASSERT_TRUE(EAGLContext::setCurrentContext(stranger));
    // The stranger shares nothing with context_, so the name is not a texture there.
    EXPECT_FALSE(glIsTexture(texture));
    ASSERT_TRUE(EAGLContext::setCurrentContext(context_));
    EXPECT_TRUE(glIsTexture(texture));
    glDeleteTextures(1, &texture);
}

}  // namespace
}  // namespace platform
