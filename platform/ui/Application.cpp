#include "platform/ui/Application.h"

#include <algorithm>

namespace platform::ui {

Application& Application::sharedApplication() {
    static Application application;
    return application;
}

void Application::makeKey(Window* window) {
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
    keyWindow_ = window;
}

void Application::windowWillClose(Window* window) {
    std::erase(windows_, window);
    if (keyWindow_ == window) keyWindow_ = windows_.empty() ? nullptr : windows_.back();
}

}  // namespace platform::ui
