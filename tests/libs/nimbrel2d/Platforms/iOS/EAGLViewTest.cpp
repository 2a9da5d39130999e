/*
 * Tests the GL view that draws into a window. Creating a view makes its context current and,
 * through its renderer, builds a framebuffer with a colour renderbuffer sized to the view, plus a
 * depth renderbuffer when a depth format is given. The tests query GL state directly to check
 * formats, sizes and attachments. The fixture installs a FrameCounter as the director's
 * notification node, so each frame drawn records the pixel size, and tests can count the frames
 * caused by layout and resizes. Separate tests cover touch delivery, which context stays current
 * when views are released by hand, and the fallback when multisampling is unavailable.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"
#include "libs/nimbrel2d/Platforms/iOS/ES1Renderer.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "tests/support/GLFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SystemEvents.h"

namespace nimbrel2d {
namespace {

using platform::Ref;
using platform::Window;
using testsupport::colourNear;
using testsupport::Pixels;
using testsupport::RGBA;

// Reads from whichever framebuffer is bound, so it only describes the view while the view's
// framebuffer is still bound; value starts at 0 so a query GL rejects reads as 0.
GLint colourAttachmentParameter(GLenum attachment, GLenum name) {
    GLint value = 0;
    glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, attachment, name, &value);
    return value;
}

// Reads the currently bound renderbuffer, which the tests expect to be the view's colour
// renderbuffer.
GLint renderbufferParameter(GLenum name) {
    GLint value = 0;
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, name, &value);
    return value;
}

/// Counts the director's frames and the window size each was drawn at.
class FrameCounter : public CCNode {
public:
    PF_NO_FACTORY(FrameCounter, node);
    std::vector<CGSize> frames;
    // The base visit is not called, so the node itself draws nothing; each call appends the
    // director's current pixel size, which is how tests count frames and see the size each was
    // drawn at.
    void visit() override { frames.push_back(CCDirector::sharedDirector()->winSizeInPixels()); }
};

class EAGLViewTest : public testing::Test {
protected:
    void SetUp() override {
        counter_ = Ref<FrameCounter>::adopt(new FrameCounter);
        ASSERT_TRUE(counter_->init());
        // Installed before any view exists, so the first layout inside open() is already counted
        // (one frame at 64 x 48 in the layout test).
        CCDirector::sharedDirector()->setNotificationNode(counter_);
    }
    void TearDown() override {
        // The director goes first, while the view and its context still exist; then the view, then
        // the window that had it as its root view.
        CCDirector::sharedDirector()->release();
        view_ = nullptr;
        window_ = nullptr;
    }
    // A view filling a window of this size.
    void open(int width, int height, const std::string& format = platform::kEAGLColorFormatRGB565,
              GLuint depth = 0) {
        // A depth of 0 means no depth renderbuffer, as the first test checks with a depth
        // attachment type of 0.
        window_ = Window::windowWithFrame(CGRectMake(0, 0, width, height));
        view_ = EAGLView::viewWithFrame(window_->bounds(), format, depth);
        ASSERT_TRUE(view_);
        // Setting the root view lays the view out, which resizes its surface and draws one frame.
        window_->setRootView(view_);
    }

    Ref<Window> window_;
    Ref<EAGLView> view_;
    Ref<FrameCounter> counter_;
};

// Only a frame is given, so every other setting takes its default.
TEST_F(EAGLViewTest, AViewOfFrameIsRGB565WithoutDepth) {
    view_ = EAGLView::viewWithFrame(CGRectMake(0, 0, 48, 32));
    ASSERT_TRUE(view_);
    EXPECT_EQ(std::string("EAGLColorFormat565"), view_->pixelFormat());
    EXPECT_EQ(0u, view_->depthFormat());
    // The view's context is current from creation, which is what lets the raw GL queries below see
    // its renderbuffer and framebuffer.
    EXPECT_EQ(view_->context(), platform::EAGLContext::currentContext());
    EXPECT_TRUE(view_->layer()->isOpaque());
    EXPECT_EQ(GLint(GL_RGB565_OES), renderbufferParameter(GL_RENDERBUFFER_INTERNAL_FORMAT_OES));
    EXPECT_EQ(48, renderbufferParameter(GL_RENDERBUFFER_WIDTH_OES));
    EXPECT_EQ(32, renderbufferParameter(GL_RENDERBUFFER_HEIGHT_OES));
    EXPECT_EQ(GLint(GL_RENDERBUFFER_OES),
              colourAttachmentParameter(GL_COLOR_ATTACHMENT0_OES, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES));
    EXPECT_EQ(GLint(0),
              colourAttachmentParameter(GL_DEPTH_ATTACHMENT_OES, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES));
    // A multisample framebuffer name of 0 means none was created.
    EXPECT_EQ(0u, view_->renderer()->msaaFrameBuffer());
}

// Only the 565 name gives RGB565; the other names tried here, including an unknown one and the
// empty string, all give RGBA8.
TEST_F(EAGLViewTest, PixelFormatNamesMapToGLFormats) {
    EXPECT_EQ(GLenum(GL_RGB565_OES), EAGLView::convertPixelFormat("EAGLColorFormat565"));
    EXPECT_EQ(GLenum(GL_RGBA8_OES), EAGLView::convertPixelFormat("EAGLColorFormatRGBA8"));
    EXPECT_EQ(GLenum(GL_RGBA8_OES), EAGLView::convertPixelFormat("EAGLColorFormat5650"));
    EXPECT_EQ(GLenum(GL_RGBA8_OES), EAGLView::convertPixelFormat(""));
}

TEST_F(EAGLViewTest, ADepthFormatAddsADepthBuffer) {
    open(40, 30, platform::kEAGLColorFormatRGBA8, GL_DEPTH_COMPONENT16_OES);
    EXPECT_EQ(GLint(GL_RENDERBUFFER_OES),
              colourAttachmentParameter(GL_DEPTH_ATTACHMENT_OES, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES));
    // The depth renderbuffer must match the colour renderbuffer's 40 x 30 size for the framebuffer
    // to be complete.
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE_OES), glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES));
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    view_->swapBuffers();  // discards the depth contents, then presents
    // atGL takes GL's bottom-up coordinates; (20, 15) is the centre of the 40 x 30 capture.
    EXPECT_TRUE(colourNear(Pixels(40, 30, window_->captureContents()).atGL(20, 15), RGBA{0, 255, 0, 255}));
    // Clearing, discarding depth and presenting must leave no GL error behind.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(EAGLViewTest, LayoutResizesTheSurfaceThenTheDirectorDrawsOneFrame) {
    open(64, 48);
    // Exactly one frame: opening lays out once and draws once at the window's size.
    ASSERT_EQ(1u, counter_->frames.size());
    EXPECT_EQ(CGSizeMake(64, 48), counter_->frames[0]);
    EXPECT_EQ(CGSizeMake(64, 48), view_->surfaceSize());

    // A resize from code relays out at once: the renderbuffer is reallocated at 100 x 60, the
    // framebuffer is complete again, and one more frame is drawn at the new size.
    window_->setSize(CGSizeMake(100, 60));
    ASSERT_EQ(2u, counter_->frames.size());
    EXPECT_EQ(CGSizeMake(100, 60), counter_->frames[1]);
    EXPECT_EQ(CGSizeMake(100, 60), view_->renderer()->backingSize());
    EXPECT_EQ(100, renderbufferParameter(GL_RENDERBUFFER_WIDTH_OES));
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE_OES), glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES));
    EXPECT_EQ(
        "<ES1Renderer = " +
            platform::format("%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(view_->renderer()))) +
            " | size = 100x60>",
        view_->renderer()->description());
}

TEST_F(EAGLViewTest, AResizeFromTheSystemLaysOutOnce) {
    open(64, 48);
    // Cleared so that only frames caused by the system resize are counted.
    counter_->frames.clear();
    SDL_SetWindowSize(SDL_GetWindowFromID(window_->windowID()), 80, 50);
    // The resize arrives as a window event and is handled during the pump; it must lead to one
    // layout and one frame, not one per event.
    platform::Application::sharedApplication().pumpEvents();
    ASSERT_EQ(1u, counter_->frames.size());
    EXPECT_EQ(CGSizeMake(80, 50), counter_->frames[0]);
}

TEST_F(EAGLViewTest, AFramebufferThatCannotBeCompletedIsLogged) {
    open(32, 32);
    // A 0 x 0 frame leaves the colour renderbuffer without a usable size, so the framebuffer check
    // fails during the relayout.
    const auto lines = testsupport::linesLoggedBy([&] { view_->setFrame(CGRectMake(0, 0, 0, 0)); });
    ASSERT_EQ(1u, lines.size());
    // The status is printed with %X, without padding, so the expected text is built the same way
    // from the GL constant.
    EXPECT_EQ("nimbrel2d: Failed to make complete framebuffer object 0x" +
                  platform::format("%X", GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_OES) + " (0x0)",
              lines[0]);
}

TEST_F(EAGLViewTest, AGLErrorPendingAtAResizeIsPrintedWithTheMethod) {
    open(32, 32);
    glEnable(0xFFFF);  // not a capability: GL_INVALID_ENUM
    // The error is still pending when layout starts; the renderer's resize reads it and logs it
    // with its own method name.
    const auto lines = testsupport::linesLoggedBy([&] { view_->layoutSubviews(); });
    // Printed as four hex digits, unlike the unpadded framebuffer status above.
    EXPECT_EQ((std::vector<std::string>{"OpenGL error 0x0500 in -[ES1Renderer resizeFromLayer:]"}), lines);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());  // reading it cleared it
}

TEST_F(EAGLViewTest, SwapBuffersShowsTheFrameInTheWindow) {
    open(64, 48);
    glViewport(0, 0, 64, 48);
    glClearColor(1, 0, 0, 1);
    // Red fills the whole surface first, then the scissored clear paints only GL rows 40 to 47
    // blue.
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 40, 64, 8);  // a blue band at the top
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    view_->swapBuffers();
    Pixels shown(64, 48, window_->captureContents());
    // atView counts rows from the top: view row 2 is GL row 45, inside the blue band; view row 30
    // is GL row 17, red.
    EXPECT_TRUE(colourNear(shown.atView(10, 2), RGBA{0, 0, 255, 255}));
    EXPECT_TRUE(colourNear(shown.atView(10, 30), RGBA{255, 0, 0, 255}));
    // Presenting must leave the view's context current for the next frame.
    EXPECT_EQ(view_->context(), platform::EAGLContext::currentContext());
}

TEST_F(EAGLViewTest, SurfaceConversionsScaleToTheBackingSize) {
    view_ = EAGLView::viewWithFrame(CGRectMake(0, 0, 50, 40));
    ASSERT_TRUE(view_);
    // At scale 2 the 50 x 40 view gets a 100 x 80 surface.
    view_->setContentScaleFactor(2);
    // No window hosts this view, so layout is run by hand to apply the scale.
    view_->layoutSubviews();
    EXPECT_EQ(CGSizeMake(100, 80), view_->surfaceSize());
    // Conversions multiply both coordinates by the scale with no flip: (10, 30) becomes (20, 60),
    // and a 4 x 2 rect becomes 8 x 4.
    EXPECT_EQ(CGPointMake(20, 60), view_->convertPointFromViewToSurface(CGPointMake(10, 30)));
    EXPECT_EQ(CGRectMake(20, 60, 8, 4), view_->convertRectFromViewToSurface(CGRectMake(10, 30, 4, 2)));
}

// Records each delegate call with the number of touches it carried, so order and counts can be
// compared as strings.
class RecordingTouchDelegate : public EAGLTouchDelegate {
public:
    std::vector<std::string> calls;
    void touchesBegan(const TouchSet& t, Event*) override {
        calls.push_back("began " + std::to_string(t.count()));
    }
    void touchesMoved(const TouchSet& t, Event*) override {
        calls.push_back("moved " + std::to_string(t.count()));
    }
    void touchesEnded(const TouchSet& t, Event*) override {
        calls.push_back("ended " + std::to_string(t.count()));
    }
    void touchesCancelled(const TouchSet& t, Event*) override {
        calls.push_back("cancelled " + std::to_string(t.count()));
    }
};

TEST_F(EAGLViewTest, TouchesGoToTheDelegateOrNowhere) {
    open(64, 48);
    auto push = [this](Uint32 type, SDL_FingerID finger) {
        testsupport::pushFinger(window_->windowID(), type, 1, finger, 0.5f, 0.5f);
    };
    auto& app = platform::Application::sharedApplication();
    // Pumped first so events already queued are handled before the finger events below are pushed.
    app.pumpEvents();
    push(SDL_FINGERDOWN, 1);  // no delegate yet: dropped
    push(SDL_FINGERUP, 1);
    // These are handled while no delegate is set, so they must not show up in the delegate
    // installed afterwards.
    app.pumpEvents();

    RecordingTouchDelegate delegate;
    view_->setTouchDelegate(&delegate);
    push(SDL_FINGERDOWN, 1);
    push(SDL_FINGERMOTION, 1);
    push(SDL_FINGERUP, 1);
    app.pumpEvents();
    // Cleared before the stack-allocated delegate goes out of scope, so the view keeps no pointer
    // to it.
    view_->setTouchDelegate(nullptr);
    EXPECT_EQ((std::vector<std::string>{"began 1", "moved 1", "ended 1"}), delegate.calls);
}

}  // namespace
}  // namespace nimbrel2d

namespace nimbrel2d {
namespace {

// Views made and released by hand, to see what their teardown does to the current context.
EAGLView* newView(CGRect frame) {
    auto* view = new EAGLView;
    // The view is made by hand, so the test owns it and must release() it itself; the tests check
    // it for null before use.
    return platform::ownedIfInitialised(view, view->initWithFrame(frame));
}

TEST(EAGLViewTeardown, ReleasingTheCurrentViewLeavesNoContextCurrent) {
    EAGLView* view = newView(CGRectMake(0, 0, 16, 16));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->context(), platform::EAGLContext::currentContext());
    // The view whose context is current is released, and no context is left current.
    view->release();
    EXPECT_EQ(nullptr, platform::EAGLContext::currentContext());
}

TEST(EAGLViewTeardown, ReleasingAnotherViewSparesTheCurrentOnesFramebuffer) {
    EAGLView* first = newView(CGRectMake(0, 0, 16, 16));
    EAGLView* second = newView(CGRectMake(0, 0, 16, 16));
    ASSERT_TRUE(first && second);
    // Separate contexts hand out the same names.
    ASSERT_EQ(first->renderer()->defaultFrameBuffer(), second->renderer()->defaultFrameBuffer());
    ASSERT_EQ(second->context(), platform::EAGLContext::currentContext());
    // Because both views share the same framebuffer names, the checks below show the first view's
    // teardown left the second view's objects in place and its context current.
    first->release();
    EXPECT_EQ(second->context(), platform::EAGLContext::currentContext());
    EXPECT_TRUE(glIsFramebufferOES(second->renderer()->defaultFrameBuffer()));
    EXPECT_TRUE(glIsRenderbufferOES(second->renderer()->colorRenderBuffer()));
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE_OES), glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES));
    second->release();
}

TEST(EAGLViewMultisampling, IsReportedUnavailableAndTheViewDrawsSingleSampled) {
    Ref<EAGLView> view;
    const auto lines = testsupport::linesLoggedBy([&] {
        // The trailing arguments ask for 4 samples, as the logged line confirms.
        view = EAGLView::viewWithFrame(CGRectMake(0, 0, 16, 16), platform::kEAGLColorFormatRGBA8, 0, false,
                                       nullptr, true, 4);
    });
    ASSERT_TRUE(view);
    EXPECT_EQ(std::vector<std::string>{"nimbrel2d: 4 samples asked for, but multisampling is not available"},
              lines);
    // Both multisample names stay 0, so drawing goes straight to the single-sampled framebuffer.
    EXPECT_EQ(0u, view->renderer()->msaaFrameBuffer());
    EXPECT_EQ(0u, view->renderer()->msaaColorBuffer());
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // readFramebuffer reads the bound 16 x 16 framebuffer; its centre must show the white clear.
    EXPECT_TRUE(colourNear(testsupport::readFramebuffer(16, 16).atGL(8, 8), RGBA{255, 255, 255, 255}));
}

}  // namespace
}  // namespace nimbrel2d
