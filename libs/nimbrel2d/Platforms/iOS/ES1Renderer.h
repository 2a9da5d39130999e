#pragma once

#include "libs/nimbrel2d/Platforms/iOS/ESRenderer.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// An OpenGL ES 1.1 context and its default framebuffer: a colour renderbuffer backed by the
/// layer and an optional depth renderbuffer.
///
/// Multisampling needs the GL_APPLE_framebuffer_multisample extension; without it (Mesa has none)
/// the renderer draws single-sampled and the multisample names stay 0.
class ES1Renderer : public ESRenderer {
public:
    /// Owned by the caller; nullptr when no context can be created or made current.
    static ES1Renderer* newRenderer(GLuint depthFormat, GLuint pixelFormat, EAGLSharegroup* sharegroup,
                                    bool multiSampling, unsigned requestedSamples);
    [[nodiscard]] bool initWithDepthFormat(GLuint depthFormat, GLuint pixelFormat, EAGLSharegroup* sharegroup,
                                           bool multiSampling, unsigned requestedSamples);

    EAGLContext* context() const override { return context_.get(); }
    CGSize backingSize() const override;
    bool resizeFromLayer(EAGLLayer* layer) override;
    GLuint colorRenderBuffer() const override { return colorRenderbuffer_; }
    GLuint defaultFrameBuffer() const override { return defaultFramebuffer_; }
    GLuint msaaFrameBuffer() const override { return msaaFramebuffer_; }
    GLuint msaaColorBuffer() const override { return msaaColorbuffer_; }
    std::string description() const override;

protected:
    ~ES1Renderer() override;

private:
    GLint backingWidth_ = 0;
    GLint backingHeight_ = 0;
    unsigned samplesToUse_ = 0;
    bool multiSampling_ = false;
    GLuint depthFormat_ = 0;
    GLuint pixelFormat_ = 0;
    GLuint defaultFramebuffer_ = 0;
    GLuint colorRenderbuffer_ = 0;
    GLuint depthBuffer_ = 0;
    GLuint msaaFramebuffer_ = 0;
    GLuint msaaColorbuffer_ = 0;
    platform::Ref<EAGLContext> context_;
};

}  // namespace nimbrel2d
