/*
 * Wraps one OES framebuffer object that renders into a texture. init creates it, attach or grab
 * connect a texture, and bind/restore or beforeRender/afterRender bracket the drawing into it.
 * bind saves the currently bound framebuffer in oldFBO_ for restore, so calls must pair: a second
 * bind overwrites the saved binding.
 */
#include "libs/nimbrel2d/CCGrabber.h"

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "platform/app/OpenGLES.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

namespace {
GLint boundFramebuffer() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    return bound;
}
}  // namespace

bool CCGrabber::init() {
    if (!CCConfiguration::sharedConfiguration()->supportsFramebufferObjects()) {
        platform::logMessage("nimbrel2d: CCGrabber: the GL has no framebuffer objects to draw offscreen");
        return false;
    }
    // fbo_ stays 0 until here, so the destructor deletes only a framebuffer that was generated.
    glGenFramebuffersOES(1, &fbo_);
    return true;
}

CCGrabber::~CCGrabber() {
    if (fbo_) glDeleteFramebuffersOES(1, &fbo_);
}

bool CCGrabber::attach(CCTexture2D* texture) {
    bind();
    glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture->name(),
                              0);
    // Checked while the framebuffer is still bound, before restore switches away.
    const bool complete = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    restore();
    return complete;
}

void CCGrabber::grab(CCTexture2D* texture) {
    if (!attach(texture)) platform::raise("Frame Grabber", "Could not attach texture to framebuffer");
}

void CCGrabber::bind() {
    oldFBO_ = boundFramebuffer();
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, fbo_);
}

void CCGrabber::restore() { glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(oldFBO_)); }

void CCGrabber::beforeRender(CCTexture2D*) {
    bind();
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClearColor_);
    // Transparent black, so parts the drawing does not cover stay clear; depth is cleared as well.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCGrabber::afterRender(CCTexture2D*) {
    restore();
    glClearColor(oldClearColor_[0], oldClearColor_[1], oldClearColor_[2], oldClearColor_[3]);
}

}  // namespace nimbrel2d
