#pragma once

#include <string>

#include "libs/nimbrel2d/Platforms/iOS/EAGLTouchDelegate.h"
#include "libs/nimbrel2d/Platforms/iOS/ESRenderer.h"
#include "platform/app/View.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// The view the engine draws into: it owns the renderer, presents finished frames in its window
/// and passes its touches to one touch delegate.
class EAGLView : public platform::View {
public:
    static EAGLView* viewWithFrame(CGRect frame);
    static EAGLView* viewWithFrame(CGRect frame, const std::string& format);
    static EAGLView* viewWithFrame(CGRect frame, const std::string& format, GLuint depth);
    static EAGLView* viewWithFrame(CGRect frame, const std::string& format, GLuint depth, bool retained,
                                   EAGLSharegroup* sharegroup, bool multisampling, unsigned samples);

    /// RGB565, no depth buffer.
    [[nodiscard]] bool initWithFrame(CGRect frame);
    [[nodiscard]] bool initWithFrame(CGRect frame, const std::string& format);
    [[nodiscard]] bool initWithFrame(CGRect frame, const std::string& format, GLuint depth, bool retained,
                                     EAGLSharegroup* sharegroup, bool multisampling, unsigned samples);

    /// Presents the frame drawn since the last one.
    void swapBuffers();
    /// Resizes the framebuffers to the view, then has the director reshape its projection and draw
    /// one frame at once (on the main thread, waiting for it), so a resized view never shows an
    /// empty frame.
    void layoutSubviews() override;

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

    CGPoint convertPointFromViewToSurface(CGPoint point) const;
    CGRect convertRectFromViewToSurface(CGRect rect) const;
    /// "EAGLColorFormat565" is GL_RGB565_OES; anything else GL_RGBA8_OES.
    static GLenum convertPixelFormat(const std::string& pixelFormat);

    const std::string& pixelFormat() const { return pixelformat_; }
    GLuint depthFormat() const { return depthFormat_; }
    EAGLContext* context() const { return context_; }
    CGSize surfaceSize() const { return size_; }
    EAGLTouchDelegate* touchDelegate() const { return touchDelegate_; }
    /// Not retained.
    void setTouchDelegate(EAGLTouchDelegate* delegate) { touchDelegate_ = delegate; }
    bool multiSampling() const { return multiSampling_; }
    void setMultiSampling(bool multiSampling) { multiSampling_ = multiSampling; }
    ESRenderer* renderer() const { return renderer_.get(); }
    EAGLLayer* layer() const { return layer_.get(); }

protected:
    ~EAGLView() override;

private:
    bool setupSurfaceWithSharegroup(EAGLSharegroup* sharegroup);

    platform::Ref<ESRenderer> renderer_;
    EAGLContext* context_ = nullptr;
    std::string pixelformat_;
    GLuint depthFormat_ = 0;
    bool preserveBackbuffer_ = false;
    CGSize size_ = CGSizeZero;
    bool discardFramebufferSupported_ = false;
    EAGLTouchDelegate* touchDelegate_ = nullptr;
    unsigned requestedSamples_ = 0;
    bool multiSampling_ = false;
    platform::Ref<EAGLLayer> layer_;
};

}  // namespace nimbrel2d
