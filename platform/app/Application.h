#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/ApplicationDelegate.h"

namespace platform {

class Window;

enum class LifeCycleEvent {
    FinishedLaunching,
    WillResignActive,
    DidBecomeActive,
    DidEnterBackground,
    WillEnterForeground,
    DidReceiveMemoryWarning,
    SignificantTimeChange,
    WillTerminate,
};

enum class ApplicationState { Active, Inactive, Background };

/// The running program: its delegate, its windows and the system's events. The main loop calls
/// pumpEvents() on each pass; it turns window, system and input events into life-cycle events for
/// the delegate and touches for the windows' root views.
class Application {
public:
    static Application& sharedApplication();

    ApplicationDelegate* delegate() const { return delegate_; }
    /// Not retained.
    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }

    /// Delivers one life-cycle event to the delegate and moves the state accordingly (the program
    /// raises FinishedLaunching then DidBecomeActive at start-up; tests raise any of them). Resigning,
    /// becoming active and terminating are then also posted to the default notification centre
    /// ("UIApplicationWillResignActiveNotification", "UIApplicationDidBecomeActiveNotification",
    /// "UIApplicationWillTerminateNotification").
    void raise(LifeCycleEvent event);
    ApplicationState state() const { return state_; }
    /// True once WillTerminate was delivered: the main loop should end.
    bool isTerminating() const { return terminating_; }

    /// Connects to the window system (the display, or SDL's offscreen driver) and loads the GL
    /// library; false, with the reason in `error`, when that cannot be done. Nothing else is drawn
    /// or started before, so a program can end there with the reason.
    [[nodiscard]] static bool connectToWindowSystem(std::string* error = nullptr);

    /// Handles every pending system event; returns how many there were. A quit, or a request to
    /// close one of the program's windows, terminates the program.
    int pumpEvents();

    /// Remote notifications and the outcome of registering for them, handed to the delegate. This
    /// machine has no notification service: whatever stands in for one (a test) delivers them.
    void deliverRemoteNotification(const Value& userInfo);
    void deliverRemoteNotificationsDeviceToken(const std::vector<std::uint8_t>& deviceToken);
    void deliverRemoteNotificationsRegistrationError(const Error& error);

    Window* keyWindow() const { return keyWindow_; }

    /// The status bar's orientation (the device orientation numbers, 1 to 4). Only stored: the
    /// screen here never rotates.
    int statusBarOrientation() const { return statusBarOrientation_; }
    void setStatusBarOrientation(int orientation, bool /*animated*/) { statusBarOrientation_ = orientation; }

    /// The number shown on the application's icon (0: none). Only stored: there is no home screen.
    long applicationIconBadgeNumber() const { return iconBadgeNumber_; }
    void setApplicationIconBadgeNumber(long number) { iconBadgeNumber_ = number; }

private:
    friend class Window;
    Application() = default;
    void registerWindow(Window* window);
    void unregisterWindow(Window* window);
    Window* windowWithID(unsigned id) const;
    /// Whether the id is one of the program's windows (not a hidden context surface).
    bool isOurs(unsigned windowID) const;
    void resignActive(double timestamp);
    void enterBackground(double timestamp);
    void returnToForeground();
    void becomeActive();

    ApplicationDelegate* delegate_ = nullptr;
    ApplicationState state_ = ApplicationState::Inactive;
    bool terminating_ = false;
    std::vector<Window*> windows_;
    Window* keyWindow_ = nullptr;
    int statusBarOrientation_ = 1;
    long iconBadgeNumber_ = 0;
};

}  // namespace platform
