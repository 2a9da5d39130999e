/*
 * Declares the callbacks Application makes: raise() picks one of the eight life-cycle methods per
 * event, and the deliver methods call the three remote-notification ones. All of them do nothing
 * by default, so a delegate overrides only what it needs.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Forward declarations suffice, since every parameter is a pointer or reference.
class Application;
class Error;
class Value;

/// Receives the application's life-cycle events. Every method is optional.
class ApplicationDelegate {
public:
    virtual void applicationDidFinishLaunching(Application*) {}
    virtual void applicationWillResignActive(Application*) {}
    virtual void applicationDidBecomeActive(Application*) {}
    virtual void applicationDidEnterBackground(Application*) {}
    virtual void applicationWillEnterForeground(Application*) {}
    virtual void applicationDidReceiveMemoryWarning(Application*) {}
    virtual void applicationSignificantTimeChange(Application*) {}
    virtual void applicationWillTerminate(Application*) {}

    // Remote notifications, as Application::deliver... hands them over.
    virtual void applicationDidReceiveRemoteNotification(Application*, const Value& /*userInfo*/) {}
    virtual void applicationDidRegisterForRemoteNotifications(
        Application*, const std::vector<std::uint8_t>& /*deviceToken*/) {}
    virtual void applicationDidFailToRegisterForRemoteNotifications(Application*, const Error& /*error*/) {}

protected:
    // Protected and non-virtual, so a delegate cannot be deleted through this interface, only
    // through its own type.
    ~ApplicationDelegate() = default;
};

}  // namespace platform
