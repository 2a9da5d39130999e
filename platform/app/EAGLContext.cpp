/*
 * Creates OpenGL ES 1.1 contexts through SDL, each with a hidden 1x1 window as its surface, and
 * joins each one to a sharegroup whose member list is guarded by the group's mutex. A thread-local
 * record holds the thread's current context, which sharing and the drawable calls check.
 * renderbufferStorageFromDrawable() records a layer under the bound renderbuffer's name;
 * presentRenderbuffer() looks that record up to reach the window.
 */
#include "platform/app/EAGLContext.h"

#include <EGL/egl.h>
#include <SDL2/SDL.h>

#include "platform/app/EAGLLayer.h"
#include "platform/app/EAGLSharegroup.h"
#include "platform/app/GLState.h"
#include "platform/app/OpenGLES.h"
#include "platform/app/Video.h"
#include "platform/app/View.h"
#include "platform/app/Window.h"
#include "platform/foundation/Failure.h"

namespace platform {

namespace {
// The calling thread's current context. A thread that made one current also holds EGL's and SDL's
// per-thread state, which neither frees for threads SDL did not start: freed here as the thread ends.
struct ThreadContext {
    Ref<EAGLContext> context;
    bool usedGL = false;
    // The reference is dropped first; threads that never made a context current skip the EGL and
    // SDL release.
    ~ThreadContext() {
        context = nullptr;
        if (!usedGL) return;
        eglReleaseThread();
        SDL_TLSCleanup();
    }
};
thread_local ThreadContext thread_;

GLint glInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

GLint renderbufferParameter(GLenum target, GLenum name) {
    GLint value = 0;
    glGetRenderbufferParameterivOES(target, name, &value);
    return value;
}
}  // namespace

EAGLContext* EAGLContext::newContext(EAGLRenderingAPI api, EAGLSharegroup* sharegroup, std::string* error) {
    auto* context = new EAGLContext;
    return ownedIfInitialised(context, context->initWithAPI(api, sharegroup, error));
}

bool EAGLContext::initWithAPI(EAGLRenderingAPI api, EAGLSharegroup* sharegroup, std::string* error) {
    if (api != EAGLRenderingAPI::OpenGLES1) return fail(error, "only OpenGL ES 1.1 is available");
    api_ = api;
    surface_ = video::createGLWindow("", 1, 1, /*hidden=*/true);
    if (!surface_) return fail(error, std::string("cannot create a surface: ") + SDL_GetError());
    // A null group gets a fresh one, so every context belongs to some group.
    sharegroup_ = sharegroup ? Ref<EAGLSharegroup>(sharegroup) : makeRef<EAGLSharegroup>();
    std::lock_guard lock(sharegroup_->mutex_);
    // Share with the group's context current on this thread if there is one, else with any member.
    EAGLContext* shareWith = sharegroup_->members_.empty() ? nullptr : sharegroup_->members_.front();
    for (EAGLContext* member : sharegroup_->members_)
        if (member == thread_.context.get()) shareWith = member;
    if (!createSharing(shareWith, error)) return false;
    sharegroup_->members_.push_back(this);
    return true;
}

bool EAGLContext::createSharing(EAGLContext* shareWith, std::string* error) {
    video::CurrentContextKeeper keeper;
    bool ready = !shareWith || SDL_GL_MakeCurrent(shareWith->surface_, shareWith->context_) == 0;
    if (ready) {
        // The share flag is raised only for this creation and reset afterwards, so later contexts
        // do not share with whatever happens to be current.
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, shareWith ? 1 : 0);
        context_ = SDL_GL_CreateContext(surface_);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    }
    // When the share context cannot be made current, context_ stays null and this failure is
    // reported.
    if (!context_) return fail(error, std::string("cannot create a GL ES 1.1 context: ") + SDL_GetError());
    return true;
}

EAGLContext::~EAGLContext() {
    // Leaves the group under its lock before the GL objects go, so a context being created cannot
    // pick this one to share with.
    if (sharegroup_) {
        std::lock_guard lock(sharegroup_->mutex_);
        std::erase(sharegroup_->members_, this);
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (surface_) SDL_DestroyWindow(surface_);
}

bool EAGLContext::setCurrentContext(EAGLContext* context, std::string* error) {
    int failed = context ? SDL_GL_MakeCurrent(context->surface_, context->context_)
                         : SDL_GL_MakeCurrent(nullptr, nullptr);
    if (failed) return fail(error, std::string("cannot make the context current: ") + SDL_GetError());
    thread_.context = context;
    // Marks the thread so that its EGL and SDL per-thread state is released when the thread ends.
    thread_.usedGL = true;
    GLState::current().contextChanged(context != nullptr);
    return true;
}

EAGLContext* EAGLContext::currentContext() { return thread_.context.get(); }

bool EAGLContext::renderbufferStorageFromDrawable(unsigned target, EAGLLayer* layer) {
    if (thread_.context.get() != this || !layer) return false;
    GLuint renderbuffer = glInteger(GL_RENDERBUFFER_BINDING_OES);
    if (renderbuffer == 0) return false;
    CGSize size = layer->drawableSize();
    // Any format string other than the RGB565 one gets RGBA8.
    GLenum format = layer->colorFormat() == kEAGLColorFormatRGB565 ? GL_RGB565_OES : GL_RGBA8_OES;
    auto width = static_cast<GLint>(size.width), height = static_cast<GLint>(size.height);
    glRenderbufferStorageOES(target, format, width, height);
    // Checked by reading the storage back, so the caller's GL error state stays its own.
    if (renderbufferParameter(target, GL_RENDERBUFFER_WIDTH_OES) != width ||
        renderbufferParameter(target, GL_RENDERBUFFER_HEIGHT_OES) != height)
        return false;
    // Keyed by renderbuffer name: storing again under the same name replaces the layer, and the
    // map keeps the layer referenced.
    drawables_[renderbuffer] = layer;
    return true;
}

bool EAGLContext::presentRenderbuffer(unsigned target) {
    if (thread_.context.get() != this) return false;
    GLuint renderbuffer = glInteger(GL_RENDERBUFFER_BINDING_OES);
    auto drawable = drawables_.find(renderbuffer);
    if (drawable == drawables_.end()) return false;
    View* view = drawable->second->view();
    Window* window = view ? view->window() : nullptr;
    // Nothing is shown without a layer still attached to a view in a window, or with no
    // framebuffer bound.
    if (!window || glInteger(GL_FRAMEBUFFER_BINDING_OES) == 0) return false;
    GLint attached = 0;
    glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES, &attached);
    // The bound framebuffer's colour attachment must be this very renderbuffer.
    if (static_cast<GLuint>(attached) != renderbuffer) return false;

    const GLint width = renderbufferParameter(target, GL_RENDERBUFFER_WIDTH_OES);
    const GLint height = renderbufferParameter(target, GL_RENDERBUFFER_HEIGHT_OES);
    const bool hasAlpha = renderbufferParameter(target, GL_RENDERBUFFER_ALPHA_SIZE_OES) > 0;
    return window->presentFramebuffer(this, renderbuffer, width, height, hasAlpha, view->frameInWindow());
}

}  // namespace platform
