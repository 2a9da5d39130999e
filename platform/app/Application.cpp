/*
 * Turns SDL's polled events into the program's life-cycle state and into input for its windows.
 * raise() is the one place that changes the state; it calls the matching delegate method and then
 * posts the matching notification. The private steps resignActive, enterBackground,
 * returnToForeground and becomeActive call into one another, so every transition passes through
 * the states in between. pumpEvents() drains the SDL queue, maps system and window events onto
 * those steps, and hands window, touch, mouse, text and key events to the window with the event's
 * id. The window list changes only through registerWindow and unregisterWindow, which Window, a
 * friend, may call.
 */
#include "platform/app/Application.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/app/Video.h"
#include "platform/app/Window.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform {

Application& Application::sharedApplication() {
    static Application application;
    return application;
}

// The state is set before the delegate is called, so a delegate reading state() already sees the
// new one. Memory warnings and time changes leave the state as it was, and FinishedLaunching
// leaves the program Inactive until DidBecomeActive.
void Application::raise(LifeCycleEvent event) {
    void (ApplicationDelegate::*notify)(Application*) = nullptr;
    const char* notification = nullptr;
    switch (event) {
        case LifeCycleEvent::FinishedLaunching:
            state_ = ApplicationState::Inactive;
            notify = &ApplicationDelegate::applicationDidFinishLaunching;
            break;
        case LifeCycleEvent::WillResignActive:
            state_ = ApplicationState::Inactive;
            notify = &ApplicationDelegate::applicationWillResignActive;
            notification = "UIApplicationWillResignActiveNotification";
            break;
        case LifeCycleEvent::DidBecomeActive:
            state_ = ApplicationState::Active;
            notify = &ApplicationDelegate::applicationDidBecomeActive;
            notification = "UIApplicationDidBecomeActiveNotification";
            break;
        case LifeCycleEvent::DidEnterBackground:
            state_ = ApplicationState::Background;
            notify = &ApplicationDelegate::applicationDidEnterBackground;
            break;
        case LifeCycleEvent::WillEnterForeground:
            state_ = ApplicationState::Inactive;
            notify = &ApplicationDelegate::applicationWillEnterForeground;
            break;
        case LifeCycleEvent::DidReceiveMemoryWarning:
            notify = &ApplicationDelegate::applicationDidReceiveMemoryWarning;
            break;
        case LifeCycleEvent::SignificantTimeChange:
            notify = &ApplicationDelegate::applicationSignificantTimeChange;
            break;
        case LifeCycleEvent::WillTerminate:
            terminating_ = true;
            notify = &ApplicationDelegate::applicationWillTerminate;
            notification = "UIApplicationWillTerminateNotification";
            break;
    }
    // Only three events carry a notification; the others reach the delegate alone.
    if (delegate_ && notify) (delegate_->*notify)(this);
    // Observers other than the delegate (the sound engine, the social library) hear of it after it.
    if (notification) NotificationCenter::defaultCenter().postNotification(notification);
}

bool Application::connectToWindowSystem(std::string* error) { return video::initialise(error); }

void Application::registerWindow(Window* window) { windows_.push_back(window); }

void Application::unregisterWindow(Window* window) {
    // Removes every entry for the window and drops it as key window, so neither the list nor the
    // key window keeps a pointer to it.
    std::erase(windows_, window);
    if (keyWindow_ == window) keyWindow_ = nullptr;
}

bool Application::isOurs(unsigned windowID) const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [windowID](Window* w) { return w->windowID() == windowID; });
}

Window* Application::windowWithID(unsigned id) const {
    auto it = std::find_if(windows_.begin(), windows_.end(), [id](Window* w) { return w->windowID() == id; });
    // An id that matches no registered window falls back to the key window, which may be null;
    // callers then skip the event.
    return it != windows_.end() ? *it : keyWindow_;
}

// The system's events arrive in any combination (focus lost then minimised, or minimised alone):
// these steps deliver each life-cycle transition once and in the platform's order.
void Application::resignActive(double timestamp) {
    // Only Active can resign: after a focus loss then a minimise, the second call returns here.
    // When the program is minimised straight from Active, enterBackground gets WillResignActive
    // from here and then DidEnterBackground.
    if (state_ != ApplicationState::Active) return;
    // Contacts in progress cannot finish while the program is not active.
    for (Window* window : std::vector<Window*>(windows_)) window->cancelTouches(timestamp);
    raise(LifeCycleEvent::WillResignActive);
}

void Application::enterBackground(double timestamp) {
    resignActive(timestamp);
    // The state check keeps a repeated minimise from raising DidEnterBackground twice.
    if (state_ != ApplicationState::Background) raise(LifeCycleEvent::DidEnterBackground);
}

void Application::returnToForeground() {
    if (state_ == ApplicationState::Background) raise(LifeCycleEvent::WillEnterForeground);
}

// From Background this raises WillEnterForeground (to Inactive) then DidBecomeActive; from
// Inactive it raises only DidBecomeActive; from Active it raises nothing.
void Application::becomeActive() {
    returnToForeground();
    if (state_ != ApplicationState::Active) raise(LifeCycleEvent::DidBecomeActive);
}

int Application::pumpEvents() {
    video::ensureInitialised();
    int handled = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ++handled;
        // SDL timestamps are in milliseconds: 2500 becomes 2.5 seconds, the unit the
        // touch-cancelling steps take.
        double time = event.common.timestamp / 1000.0;
        switch (event.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                // A quit and a terminating event can both arrive; terminating_ makes WillTerminate
                // go out once.
                if (!terminating_) raise(LifeCycleEvent::WillTerminate);
                break;
            case SDL_APP_LOWMEMORY:
                raise(LifeCycleEvent::DidReceiveMemoryWarning);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                resignActive(time);
                break;
            case SDL_APP_DIDENTERBACKGROUND:
                enterBackground(time);
                break;
            case SDL_APP_WILLENTERFOREGROUND:
                returnToForeground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                becomeActive();
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        resignActive(time);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        // Focus returning while in Background does nothing here: only a restore or
                        // a foreground event leaves Background.
                        if (state_ == ApplicationState::Inactive) becomeActive();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        enterBackground(time);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        becomeActive();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        // Closing a window of ours ends the program; the hidden windows that
                        // carry GL contexts keep SDL from turning it into a quit by itself.
                        if (!terminating_ && isOurs(event.window.windowID))
                            raise(LifeCycleEvent::WillTerminate);
                        break;
                    default:
                        break;
                }
                // Every window event, including the ones acted on above, is also passed on to its
                // window.
                if (Window* window = windowWithID(event.window.windowID)) window->handleEvent(event);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (Window* window = windowWithID(event.tfinger.windowID)) window->handleEvent(event);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (Window* window = windowWithID(event.button.windowID)) window->handleEvent(event);
                break;
            case SDL_MOUSEMOTION:
                if (Window* window = windowWithID(event.motion.windowID)) window->handleEvent(event);
                break;
            case SDL_MOUSEWHEEL:
                if (Window* window = windowWithID(event.wheel.windowID)) window->handleEvent(event);
                break;
            case SDL_TEXTINPUT:
                if (Window* window = windowWithID(event.text.windowID)) window->handleEvent(event);
                break;
            case SDL_KEYDOWN:
                if (Window* window = windowWithID(event.key.windowID)) window->handleEvent(event);
                break;
            default:
                break;
        }
    }
    return handled;
}

// Without a delegate, the notification, token or error is dropped.
void Application::deliverRemoteNotification(const Value& userInfo) {
    if (delegate_) delegate_->applicationDidReceiveRemoteNotification(this, userInfo);
}

void Application::deliverRemoteNotificationsDeviceToken(const std::vector<std::uint8_t>& deviceToken) {
    if (delegate_) delegate_->applicationDidRegisterForRemoteNotifications(this, deviceToken);
}

void Application::deliverRemoteNotificationsRegistrationError(const Error& error) {
    if (delegate_) delegate_->applicationDidFailToRegisterForRemoteNotifications(this, error);
}

}  // namespace platform
