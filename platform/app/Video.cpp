#include "platform/app/Video.h"

#include <SDL2/SDL.h>

#include <mutex>
#include <string>

#include "platform/foundation/Assert.h"
#include "platform/foundation/Failure.h"

namespace platform::video {

bool initialise(std::string* error) {
    // Contexts made on other threads (the texture loader's) come here too.
    static std::mutex mutex;
    static bool initialised = false;
    std::lock_guard lock(mutex);
    if (initialised) return true;
    // Touches are delivered as touches; the mouse is handled as one finger of its own.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(error, SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Loaded once for the whole run: otherwise the driver is unloaded and loaded again each time
    // the last GL window goes.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(error, "no OpenGL ES library: " + reason);
    }
    initialised = true;
    return true;
}

void ensureInitialised() {
    std::string error;
    PF_ASSERT(initialise(&error), "SDL video: %s", error.c_str());
}

SDL_Window* createGLWindow(const char* title, int width, int height, bool hidden) {
    ensureInitialised();
    Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    return SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
}

CurrentContextKeeper::CurrentContextKeeper()
    : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {}

CurrentContextKeeper::~CurrentContextKeeper() { SDL_GL_MakeCurrent(window_, context_); }

}  // namespace platform::video
