#pragma once

#include <SDL2/SDL.h>

namespace testsupport {

/// Queue input as the window system delivers it, for the application's event pump to read.
/// `type` is the SDL event type (SDL_MOUSEBUTTONDOWN/UP, SDL_FINGERDOWN/MOTION/UP).
void pushMouseButton(Uint32 windowID, Uint32 type, int x, int y, Uint8 clicks = 1);
void pushMouseMotion(Uint32 windowID, int x, int y);
/// The wheel turned by `notches` (positive away from the user) with the pointer at (x, y).
void pushMouseWheel(Uint32 windowID, int x, int y, float notches);
/// Finger positions are fractions of the window's size, as SDL reports them.
void pushFinger(Uint32 windowID, Uint32 type, SDL_TouchID touchId, SDL_FingerID fingerId, float fractionX,
                float fractionY);
/// A window event (`which`: SDL_WINDOWEVENT_FOCUS_LOST, _MINIMIZED...).
void pushWindowEvent(Uint32 windowID, Uint8 which);
/// Typed text (UTF-8, at most 31 bytes) and a key pressed, as the keyboard delivers them.
void pushTextInput(Uint32 windowID, const char* text);
void pushKeyDown(Uint32 windowID, SDL_Keycode key);
/// An event with nothing but its type (SDL_QUIT, SDL_APP_LOWMEMORY...).
void pushSystemEvent(Uint32 type);

}  // namespace testsupport
