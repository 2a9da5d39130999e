#pragma once

#include <vector>

namespace platform::ui {

class Window;

/// The toolkit's side of the running program: its windows, in the order they were first made key,
/// and the key window. Windows are not retained: a window leaves when it goes away.
class Application {
public:
    static Application& sharedApplication();

    const std::vector<Window*>& windows() const { return windows_; }
    Window* keyWindow() const { return keyWindow_; }

private:
    friend class Window;
    Application() = default;
    void makeKey(Window* window);
    void windowWillClose(Window* window);

    std::vector<Window*> windows_;
    Window* keyWindow_ = nullptr;
};

}  // namespace platform::ui
