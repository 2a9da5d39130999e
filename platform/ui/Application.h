#pragma once

#include <functional>
#include <string>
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

    /// Hands an http or https URL to the desktop's browser; other schemes are refused with a log
    /// line. True when the opener took it.
    bool openURL(const std::string& url);
    /// What opens URLs (the desktop's default handler at first); returns the previous one.
    using URLOpener = std::function<bool(const std::string& url)>;
    URLOpener setURLOpener(URLOpener opener);

private:
    friend class Window;
    Application() = default;
    void makeKey(Window* window);
    void windowWillClose(Window* window);

    std::vector<Window*> windows_;
    Window* keyWindow_ = nullptr;
    URLOpener opener_;
};

}  // namespace platform::ui
