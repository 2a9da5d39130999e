#pragma once

namespace platform {

class Application;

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

protected:
    ~ApplicationDelegate() = default;
};

}  // namespace platform
