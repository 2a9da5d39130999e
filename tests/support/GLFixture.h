#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/app/EAGLContext.h"
#include "platform/app/EAGLLayer.h"
#include "platform/app/OpenGLES.h"
#include "platform/app/View.h"
#include "platform/app/Window.h"
#include "platform/foundation/Ref.h"

namespace testsupport {

struct RGBA {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RGBA&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RGBA& colour);

/// Pixels read back from GL: RGBA, rows bottom-up as GL stores them.
class Pixels {
public:
    Pixels(int width, int height, std::vector<std::uint8_t> rgba);
    int width() const { return width_; }
    int height() const { return height_; }
    /// In GL coordinates: origin bottom-left.
    RGBA atGL(int x, int y) const;
    /// In view coordinates: origin top-left.
    RGBA atView(int x, int y) const { return atGL(x, height_ - 1 - y); }

private:
    int width_, height_;
    std::vector<std::uint8_t> rgba_;
};

/// Reads the bound framebuffer's rectangle (0, 0, width, height).
Pixels readFramebuffer(int width, int height);

/// A framebuffer of the current context, `context`, whose colour renderbuffer takes its storage from
/// `layer`; both are left bound. False when the storage is refused.
bool makeDrawableFramebuffer(platform::EAGLContext* context, platform::EAGLLayer* layer, GLuint* framebuffer,
                             GLuint* renderbuffer);

/// Each channel within `tolerance` (565 surfaces round colours).
testing::AssertionResult colourNear(RGBA actual, RGBA expected, int tolerance = 0);

/// A headless GL surface: a window of the chosen size whose root view's layer backs the colour
/// renderbuffer of a framebuffer object, with its context current. Draw, then readPixels().
class HeadlessGLTest : public testing::Test {
protected:
    void SetUp() override { createSurface(64, 64); }
    void TearDown() override;

    /// Replaces the surface with one of this size and colour format.
    void createSurface(int width, int height, const char* colorFormat = platform::kEAGLColorFormatRGBA8);
    Pixels readPixels() const { return readFramebuffer(width_, height_); }
    /// Shows the framebuffer in the window, as the view would at the end of a frame.
    bool present() const { return context_->presentRenderbuffer(GL_RENDERBUFFER_OES); }

    platform::Ref<platform::Window> window_;
    platform::Ref<platform::View> view_;
    platform::Ref<platform::EAGLLayer> layer_;
    platform::Ref<platform::EAGLContext> context_;
    GLuint framebuffer_ = 0;
    GLuint renderbuffer_ = 0;
    int width_ = 0;
    int height_ = 0;

private:
    void destroySurface();
};

}  // namespace testsupport
