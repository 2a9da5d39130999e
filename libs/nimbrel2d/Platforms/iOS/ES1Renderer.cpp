/*
 * Keeps an OpenGL ES 1.1 context and its default framebuffer, whose colour renderbuffer takes its
 * storage from the layer. newRenderer builds the object and runs initWithDepthFormat, which makes
 * the context current and creates and binds the framebuffer and colour renderbuffer.
 * resizeFromLayer must come after that, because it gives those names storage, reads the backing
 * size back and adds a depth renderbuffer when one was asked for. The backing size stays 0x0 until
 * the first resize, and no multisample names are ever made, so both stay 0.
 */
#include "libs/nimbrel2d/Platforms/iOS/ES1Renderer.h"

#include "libs/nimbrel2d/Support/ccGLErrors.h"
#include "platform/app/OpenGLES.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

ES1Renderer* ES1Renderer::newRenderer(GLuint depthFormat, GLuint pixelFormat, EAGLSharegroup* sharegroup,
                                      bool multiSampling, unsigned requestedSamples) {
    auto* renderer = new ES1Renderer;
    return platform::ownedIfInitialised(
        renderer,
        renderer->initWithDepthFormat(depthFormat, pixelFormat, sharegroup, multiSampling, requestedSamples));
}

bool ES1Renderer::initWithDepthFormat(GLuint depthFormat, GLuint pixelFormat, EAGLSharegroup* sharegroup,
                                      bool multiSampling, unsigned requestedSamples) {
    std::string error;
    // newContext fills error when it fails, and adopt lets the Ref take the new context's
    // reference without adding another.
    context_ = platform::Ref<EAGLContext>::adopt(
        EAGLContext::newContext(platform::EAGLRenderingAPI::OpenGLES1, sharegroup, &error));
    // Both failures log the reason in error. The GL calls below act on whichever context is
    // current, so this one has to be current first.
    if (!context_ || !EAGLContext::setCurrentContext(context_, &error)) {
        platform::logMessage("ES1Renderer: %s", error.c_str());
        return false;
    }

    // Attaching a renderbuffer that has no storage yet is allowed, because completeness is only
    // checked in resizeFromLayer. The framebuffer stays bound afterwards, so drawing goes to it.
    glGenFramebuffersOES(1, &defaultFramebuffer_);
    PF_ASSERT(defaultFramebuffer_, "Can't create default frame buffer");
    glGenRenderbuffersOES(1, &colorRenderbuffer_);
    PF_ASSERT(colorRenderbuffer_, "Can't create default render buffer");
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, defaultFramebuffer_);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, colorRenderbuffer_);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                 colorRenderbuffer_);

    // A depth format of 0 means no depth buffer, which is what resizeFromLayer tests. The pixel
    // format is only stored.
    depthFormat_ = depthFormat;
    pixelFormat_ = pixelFormat;
    // Multisampled drawing needs the multisample framebuffer extension, which this GL does not
    // offer: the renderer draws single-sampled instead.
    multiSampling_ = false;
    // With no samples, msaaFrameBuffer and msaaColorBuffer keep returning 0.
    samplesToUse_ = 0;
    if (multiSampling)
        platform::logMessage("nimbrel2d: %u samples asked for, but multisampling is not available",
                             requestedSamples);

    ccPrintGLError(
        "-[ES1Renderer initWithDepthFormat:withPixelFormat:withSharegroup:withMultiSampling:"
        "withNumberOfSamples:]");
    return true;
}

CGSize ES1Renderer::backingSize() const {
    return CGSizeMake(static_cast<float>(backingWidth_), static_cast<float>(backingHeight_));
}

bool ES1Renderer::resizeFromLayer(EAGLLayer* layer) {
    // The layer storage and the width and height queries all act on the bound renderbuffer, so the
    // colour one is bound first. The backing size is whatever the layer's drawable gives, not a
    // requested size.
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, colorRenderbuffer_);
    context_->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, layer);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &backingWidth_);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &backingHeight_);

    if (depthFormat_) {
        // The depth name is made on the first resize and reused afterwards, but its storage is
        // reallocated to match each time: for a 640x960 layer it becomes 640x960.
        if (!depthBuffer_) glGenRenderbuffersOES(1, &depthBuffer_);
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, depthBuffer_);
        glRenderbufferStorageOES(GL_RENDERBUFFER_OES, depthFormat_, backingWidth_, backingHeight_);
        glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                     depthBuffer_);
        // The colour renderbuffer is bound again so the depth one is not left bound.
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, colorRenderbuffer_);
    }

    // The status is read from the bound framebuffer, so the default framebuffer is bound before
    // the check.
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, defaultFramebuffer_);
    GLenum status = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    if (status != GL_FRAMEBUFFER_COMPLETE_OES) {
        // Otherwise the screen just stays black with no word why.
        platform::logMessage("nimbrel2d: Failed to make complete framebuffer object 0x%X (%dx%d)", status,
                             backingWidth_, backingHeight_);
        // The backing size already holds the new values even when this returns false.
        return false;
    }
    ccPrintGLError("-[ES1Renderer resizeFromLayer:]");
    return true;
}

std::string ES1Renderer::description() const {
    // Produces text such as "<name = 0A1B2C3D | size = 640x960>", where the address is the low 32
    // bits of the pointer.
    return platform::format("<%s = %08X | size = %ix%i>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), backingWidth_,
                            backingHeight_);
}

ES1Renderer::~ES1Renderer() {
    // Without a context no GL names were ever generated, since initWithDepthFormat creates them
    // only after the context exists.
    if (!context_) return;
    // The names belong to this renderer's context: delete them there, whichever context is
    // current, and leave the thread as it was (or with no context if it was this one).
    platform::Ref<EAGLContext> previous = EAGLContext::currentContext();
    // Names deleted in another context would be that context's: without this one, they go with it.
    if (previous != context_ && !EAGLContext::setCurrentContext(context_)) return;
    // A depth name of 0, which means no depth format or no resize yet, is skipped, like any other
    // name that was never generated.
    if (defaultFramebuffer_) glDeleteFramebuffersOES(1, &defaultFramebuffer_);
    if (colorRenderbuffer_) glDeleteRenderbuffersOES(1, &colorRenderbuffer_);
    if (depthBuffer_) glDeleteRenderbuffersOES(1, &depthBuffer_);
    (void)EAGLContext::setCurrentContext(previous == context_ ? nullptr
                                                              : previous.get());  // as before, if it can
}

}  // namespace nimbrel2d
