/*
 * Builds SDL events by hand and pushes them onto SDL's queue. They wait there until the
 * application pumps events, which then reads them as if the window system had sent them. Each
 * function fills only the fields its kind of event needs for the given window.
 */
#include "tests/support/SystemEvents.h"

namespace testsupport {

void pushMouseButton(Uint32 windowID, Uint32 type, int x, int y, Uint8 clicks) {
    // Zero-initialised, so fields left unset, such as the timestamp, read as 0.
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    event.button.windowID = windowID;
    SDL_PushEvent(&event);
}

void pushMouseMotion(Uint32 windowID, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.windowID = windowID;
    SDL_PushEvent(&event);
}

void pushMouseWheel(Uint32 windowID, int x, int y, float notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowID;
    // The whole-notch count truncates toward zero while preciseY keeps the fraction: 1.5 notches
    // give y 1 and preciseY 1.5, and 0.5 gives y 0.
    event.wheel.y = int(notches);
    event.wheel.preciseY = notches;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

void pushFinger(Uint32 windowID, Uint32 type, SDL_TouchID touchId, SDL_FingerID fingerId, float fractionX,
                float fractionY) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = touchId;
    event.tfinger.fingerId = fingerId;
    event.tfinger.x = fractionX;
    event.tfinger.y = fractionY;
    event.tfinger.windowID = windowID;
    SDL_PushEvent(&event);
}

void pushWindowEvent(Uint32 windowID, Uint8 which) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    event.window.windowID = windowID;
    SDL_PushEvent(&event);
}

void pushTextInput(Uint32 windowID, const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowID;
    // Longer text is cut to fit the event's buffer and stays null-terminated.
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    SDL_PushEvent(&event);
}

void pushKeyDown(Uint32 windowID, SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = windowID;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

void pushSystemEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

}  // namespace testsupport
