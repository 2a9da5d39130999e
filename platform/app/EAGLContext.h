#pragma once

#include <map>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

struct SDL_Window;

namespace platform {

class EAGLLayer;
class EAGLSharegroup;

enum class EAGLRenderingAPI { OpenGLES1 = 1 };

/// An OpenGL ES 1.1 rendering context. Each context has a small surface of its own (it draws into
/// framebuffer objects), so contexts can be current on different threads at once. Create contexts
/// on the main thread; make them current on any thread, one thread at a time.
class EAGLContext : public Object {
public:
    /// A context in `sharegroup`, or in a new group when nullptr. Owned by the caller; nullptr on
    /// failure, with the reason in `error` when given.
    [[nodiscard]] static EAGLContext* newContext(EAGLRenderingAPI api, EAGLSharegroup* sharegroup = nullptr,
                                                 std::string* error = nullptr);
    [[nodiscard]] bool initWithAPI(EAGLRenderingAPI api, EAGLSharegroup* sharegroup,
                                   std::string* error = nullptr);

    EAGLRenderingAPI API() const { return api_; }
    EAGLSharegroup* sharegroup() const { return sharegroup_.get(); }

    /// Makes `context` the calling thread's current context (retained while current); nullptr
    /// leaves the thread without one. Returns false when the GL refuses, with the reason in `error`
    /// when given.
    [[nodiscard]] static bool setCurrentContext(EAGLContext* context, std::string* error = nullptr);
    static EAGLContext* currentContext();

    /// Allocates storage for the renderbuffer bound to `target` at the layer's drawable size and
    /// colour format, and remembers it as that layer's drawable. This context must be current.
    bool renderbufferStorageFromDrawable(unsigned target, EAGLLayer* layer);
    /// Shows the drawable renderbuffer bound to `target` in its layer's window: the bound
    /// framebuffer, whose colour attachment it must be, is shown there (see Window).
    /// This context must be current. False when there is nothing to show it in.
    bool presentRenderbuffer(unsigned target);

protected:
    ~EAGLContext() override;

private:
    [[nodiscard]] bool createSharing(EAGLContext* shareWith, std::string* error);

    EAGLRenderingAPI api_ = EAGLRenderingAPI::OpenGLES1;
    Ref<EAGLSharegroup> sharegroup_;
    SDL_Window* surface_ = nullptr;
    void* context_ = nullptr;
    std::map<unsigned, Ref<EAGLLayer>> drawables_;
};

}  // namespace platform
