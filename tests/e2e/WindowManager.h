#pragma once

#include <sys/types.h>

#include <string>

namespace e2e {

/// A window manager (openbox) on a display, as a desktop has one: it decorates and places windows
/// and asks them to close. ok() is false when none could be started.
class WindowManager {
public:
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool ok() const { return ready_; }

    /// Runs the window-control tool (wmctrl with these arguments) on the display and returns its
    /// output; `succeeded` tells whether it exited with status 0.
    std::string control(const std::string& arguments, bool* succeeded = nullptr) const;

private:
    std::string display_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace e2e
