#include "platform/app/Video.h"

#include <SDL2/SDL.h>

#include <mutex>

#include "platform/foundation/Assert.h"

namespace platform::video {

void ensureInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Touches are delivered as touches; the mouse is handled as one finger of its own.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        PF_ASSERT(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0, "SDL video: %s", SDL_GetError());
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
        PF_ASSERT(SDL_GL_LoadLibrary(nullptr) == 0, "SDL GL library: %s", SDL_GetError());
    });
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
