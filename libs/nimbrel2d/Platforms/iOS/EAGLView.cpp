/*
 * Backs a view with a GL surface: it sets up its layer's drawable and an ES1 renderer, resizes the
 * renderbuffer and the director's projection on layout, presents frames, forwards touches to a
 * delegate and maps view coordinates to surface pixels. Creation runs viewWithFrame,
 * initWithFrame, then setupSurfaceWithSharegroup. layoutSubviews sets size_, which the coordinate
 * conversions scale by.
 */
#include "libs/nimbrel2d/Platforms/iOS/EAGLView.h"

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/Platforms/iOS/ES1Renderer.h"
#include "platform/app/OpenGLES.h"
#include "platform/foundation/RunLoop.h"

namespace nimbrel2d {

EAGLView* EAGLView::viewWithFrame(CGRect frame) {
    // Defaults: RGB565 colour, no depth buffer, backbuffer not kept, no sharegroup, no
    // multisampling.
    return viewWithFrame(frame, platform::kEAGLColorFormatRGB565, 0, false, nullptr, false, 0);
}

EAGLView* EAGLView::viewWithFrame(CGRect frame, const std::string& format) {
    return viewWithFrame(frame, format, 0, false, nullptr, false, 0);
}

EAGLView* EAGLView::viewWithFrame(CGRect frame, const std::string& format, GLuint depth) {
    return viewWithFrame(frame, format, depth, false, nullptr, false, 0);
}

EAGLView* EAGLView::viewWithFrame(CGRect frame, const std::string& format, GLuint depth, bool retained,
                                  EAGLSharegroup* sharegroup, bool multisampling, unsigned samples) {
    auto* view = new EAGLView;
    return platform::autoreleaseIfInitialised(
        view, view->initWithFrame(frame, format, depth, retained, sharegroup, multisampling, samples));
}

bool EAGLView::initWithFrame(CGRect frame) {
    return initWithFrame(frame, platform::kEAGLColorFormatRGB565, 0, false, nullptr, false, 0);
}

bool EAGLView::initWithFrame(CGRect frame, const std::string& format) {
    return initWithFrame(frame, format, 0, false, nullptr, false, 0);
}

bool EAGLView::initWithFrame(CGRect frame, const std::string& format, GLuint depth, bool retained,
                             EAGLSharegroup* sharegroup, bool multisampling, unsigned samples) {
    if (!View::initWithFrame(frame)) return false;
    // A GL view draws one pixel a point, whatever the screen, until the director asks for more:
    // otherwise the surface would outgrow the director's pixel size.
    setContentScaleFactor(1);
    // These fields are stored before setupSurfaceWithSharegroup, which reads every one of them.
    layer_ = EAGLLayer::layerForView(this);
    pixelformat_ = format;
    depthFormat_ = depth;
    multiSampling_ = multisampling;
    preserveBackbuffer_ = retained;
    requestedSamples_ = samples;
    return setupSurfaceWithSharegroup(sharegroup);
}

EAGLView::~EAGLView() {
    // layer_ stays null when the base init failed before it was made.
    if (layer_) layer_->detachView();
}

bool EAGLView::setupSurfaceWithSharegroup(EAGLSharegroup* sharegroup) {
    layer_->setOpaque(true);
    // The drawable properties are set before the renderbuffer takes its storage from the layer
    // below.
    layer_->setDrawableProperties(preserveBackbuffer_, pixelformat_);
    renderer_ = platform::Ref<ESRenderer>::adopt(ES1Renderer::newRenderer(
        depthFormat_, convertPixelFormat(pixelformat_), sharegroup, multiSampling_, requestedSamples_));
    // Without a renderer init fails, and layoutSubviews then does nothing.
    if (!renderer_) return false;
    context_ = renderer_->context();
    context_->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, layer_);
    // Read once here; swapBuffers tests it every frame.
    discardFramebufferSupported_ = CCConfiguration::sharedConfiguration()->supportsDiscardFramebuffer();
    return true;
}

void EAGLView::layoutSubviews() {
    if (!renderer_) return;                    // still being set up
    (void)renderer_->resizeFromLayer(layer_);  // a failure is logged by the renderer
    // size_ becomes the renderer's backing size after the resize; the projection and the surface
    // conversions use it.
    size_ = renderer_->backingSize();
    CCDirector* director = CCDirector::sharedDirector();
    director->reshapeProjection(size_);
    // Then the director draws a frame at the new size, run through the main run loop's
    // performAndWait.
    platform::RunLoop::main().performAndWait([director] { director->drawScene(); });
}

void EAGLView::swapBuffers() {
    // Depth contents are not needed once the frame is shown, so they are discarded before present,
    // but only with a depth buffer and discard support.
    if (discardFramebufferSupported_ && depthFormat_) {
        const GLenum attachments[] = {GL_DEPTH_ATTACHMENT_OES};
        glDiscardFramebufferEXT(GL_FRAMEBUFFER_OES, 1, attachments);
    }
    // Present shows the bound renderbuffer: make sure it is ours.
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderer_->colorRenderBuffer());
    context_->presentRenderbuffer(GL_RENDERBUFFER_OES);
}

void EAGLView::touchesBegan(const TouchSet& touches, Event* event) {
    // Without a touch delegate the touches are dropped.
    if (touchDelegate_) touchDelegate_->touchesBegan(touches, event);
}

void EAGLView::touchesMoved(const TouchSet& touches, Event* event) {
    if (touchDelegate_) touchDelegate_->touchesMoved(touches, event);
}

void EAGLView::touchesEnded(const TouchSet& touches, Event* event) {
    if (touchDelegate_) touchDelegate_->touchesEnded(touches, event);
}

void EAGLView::touchesCancelled(const TouchSet& touches, Event* event) {
    if (touchDelegate_) touchDelegate_->touchesCancelled(touches, event);
}

CGPoint EAGLView::convertPointFromViewToSurface(CGPoint point) const {
    CGRect b = bounds();
    // Scales from the view's bounds to the surface size: bounds 320×480 at origin 0 with size_
    // 640×960 map (160, 240) to (320, 480).
    return CGPointMake((point.x - b.origin.x) / b.size.width * size_.width,
                       (point.y - b.origin.y) / b.size.height * size_.height);
}

CGRect EAGLView::convertRectFromViewToSurface(CGRect rect) const {
    CGRect b = bounds();
    CGPoint origin = convertPointFromViewToSurface(rect.origin);
    // The size scales the same way, without the origin offset: 100×50 becomes 200×100 in that
    // example.
    return CGRectMake(origin.x, origin.y, rect.size.width / b.size.width * size_.width,
                      rect.size.height / b.size.height * size_.height);
}

GLenum EAGLView::convertPixelFormat(const std::string& pixelFormat) {
    // Any format other than RGB565 gets RGBA8.
    return pixelFormat == platform::kEAGLColorFormatRGB565 ? GL_RGB565_OES : GL_RGBA8_OES;
}

}  // namespace nimbrel2d
