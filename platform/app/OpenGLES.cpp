/*
 * Resolves GL extension functions through EGL and defines exported C functions under the extension
 * names, so callers link against them as if the GLES library exported them. Each one looks its
 * driver function up on its first call and forwards its arguments.
 */
#include "platform/app/OpenGLES.h"

#include <EGL/egl.h>

#include "platform/foundation/Assert.h"

namespace platform {

// EGL's function pointer is cast to void* for a lookup of any signature. Callers cast it back to
// the exact type they need.
void* glProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

namespace {
// Looks the driver function up once; a missing one is a programming error (callers check the
// extension string first).
template <class Function>
Function driverFunction(const char* name) {
    // The function pointer type comes from the caller, so it must match the driver's real
    // signature.
    auto* function = reinterpret_cast<Function>(glProcAddress(name));
    PF_ASSERT(function != nullptr, "The GL driver has no %s", name);
    return function;
}
}  // namespace

}  // namespace platform

// Defines an extern "C" function with GL's linkage and calling convention. The function-local
// static runs the lookup once, on the first call, and C++ makes that initialisation thread-safe.
// `#name` gives the string to look up, and `params` serves both as the parameter list and as the
// pointer type. `return driver args;` is legal for void functions too, since a void expression may
// be returned.
#define PF_FORWARD_GL(ret, name, params, args)                                                \
    extern "C" GL_API ret GL_APIENTRY name params {                                           \
        static const auto driver = platform::driverFunction<ret(GL_APIENTRY*) params>(#name); \
        return driver args;                                                                   \
    }

// Each entry gives the return type, the name, the parameter list and the arguments passed on,
// which must name the parameters in the same order. For example, glBindRenderbufferOES forwards
// (target, renderbuffer) unchanged.
PF_FORWARD_GL(GLboolean, glIsRenderbufferOES, (GLuint renderbuffer), (renderbuffer))
PF_FORWARD_GL(void, glBindRenderbufferOES, (GLenum target, GLuint renderbuffer), (target, renderbuffer))
PF_FORWARD_GL(void, glDeleteRenderbuffersOES, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))
PF_FORWARD_GL(void, glGenRenderbuffersOES, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))
PF_FORWARD_GL(void, glRenderbufferStorageOES,
              (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),
              (target, internalformat, width, height))
PF_FORWARD_GL(void, glGetRenderbufferParameterivOES, (GLenum target, GLenum pname, GLint* params),
              (target, pname, params))
PF_FORWARD_GL(GLboolean, glIsFramebufferOES, (GLuint framebuffer), (framebuffer))
PF_FORWARD_GL(void, glBindFramebufferOES, (GLenum target, GLuint framebuffer), (target, framebuffer))
PF_FORWARD_GL(void, glDeleteFramebuffersOES, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))
PF_FORWARD_GL(void, glGenFramebuffersOES, (GLsizei n, GLuint* framebuffers), (n, framebuffers))
PF_FORWARD_GL(GLenum, glCheckFramebufferStatusOES, (GLenum target), (target))
PF_FORWARD_GL(void, glFramebufferRenderbufferOES,
              (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),
              (target, attachment, renderbuffertarget, renderbuffer))
PF_FORWARD_GL(void, glFramebufferTexture2DOES,
              (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),
              (target, attachment, textarget, texture, level))
PF_FORWARD_GL(void, glGetFramebufferAttachmentParameterivOES,
              (GLenum target, GLenum attachment, GLenum pname, GLint* params),
              (target, attachment, pname, params))
PF_FORWARD_GL(void, glGenerateMipmapOES, (GLenum target), (target))
PF_FORWARD_GL(void, glDiscardFramebufferEXT,
              (GLenum target, GLsizei numAttachments, const GLenum* attachments),
              (target, numAttachments, attachments))
