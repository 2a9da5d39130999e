#pragma once

#include <GLES/gl.h>

#include "platform/foundation/Object.h"

namespace nimbrel2d {

class CCTexture2D;

/// An offscreen framebuffer whose colour attachment is a texture: what is drawn between bind() and
/// restore() (or beforeRender and afterRender) lands in the texture. Whatever framebuffer was bound
/// before (the view's own is not 0) is bound again after.
class CCGrabber : public platform::Object {
public:
    /// False, logged, when the GL has no framebuffer objects.
    [[nodiscard]] bool init();

    /// Attaches the texture; whether the framebuffer is complete with it. The binding is restored
    /// either way.
    bool attach(CCTexture2D* texture);
    /// attach(), raising "Frame Grabber" when the framebuffer is incomplete.
    void grab(CCTexture2D* texture);

    /// Binds the framebuffer, remembering the one bound before.
    void bind();
    /// Binds the remembered framebuffer again.
    void restore();
    /// bind(), then clears the texture to transparent; the clear colour is kept for afterRender.
    void beforeRender(CCTexture2D* texture);
    /// restore(), and the clear colour as it was.
    void afterRender(CCTexture2D* texture);

    GLuint framebuffer() const { return fbo_; }

protected:
    ~CCGrabber() override;

private:
    GLuint fbo_ = 0;
    GLint oldFBO_ = 0;
    GLfloat oldClearColor_[4] = {};
};

}  // namespace nimbrel2d
