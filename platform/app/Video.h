#pragma once

// Internal to platform/app: the SDL video subsystem, set up once for OpenGL ES 1.1.
#include <string>

struct SDL_Window;

namespace platform::video {

/// Starts SDL's video subsystem and sets the GL attributes every window and context share
/// (ES 1.1, 8-bit RGBA, no depth: the engine draws into its own framebuffers). Idempotent once it
/// succeeded; false, with the reason in `error`, when there is no display or no GL library.
[[nodiscard]] bool initialise(std::string* error = nullptr);
/// The same, where a failure is fatal (nothing can be drawn).
void ensureInitialised();

/// A window able to carry a GL context; hidden windows of 1x1 serve as a context's own surface.
SDL_Window* createGLWindow(const char* title, int width, int height, bool hidden);

/// Restores the calling thread's GL context and surface when it goes out of scope.
class CurrentContextKeeper {
public:
    CurrentContextKeeper();
    ~CurrentContextKeeper();
    CurrentContextKeeper(const CurrentContextKeeper&) = delete;
    CurrentContextKeeper& operator=(const CurrentContextKeeper&) = delete;

private:
    SDL_Window* window_;
    void* context_;
};

}  // namespace platform::video
