#include "platform/ui/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/foundation/Log.h"

extern char** environ;

namespace platform::ui {

namespace {
/// Starts the desktop's opener in the background: some openers wait for the browser to close.
bool openWithDesktop(const std::string& url) {
    const char* argv[] = {"sh", "-c", "xdg-open \"$1\" >/dev/null 2>&1 &", "sh", url.c_str(), nullptr};
    pid_t shell = 0;
    if (posix_spawnp(&shell, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    int status = 0;
    waitpid(shell, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return "";
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}
}  // namespace

Application& Application::sharedApplication() {
    static Application application;
    return application;
}

bool Application::openURL(const std::string& url) {
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https") {
        logMessage("Application: not opening \"%s\": only web addresses are handed to the browser",
                   url.c_str());
        return false;
    }
    return opener_ ? opener_(url) : openWithDesktop(url);
}

Application::URLOpener Application::setURLOpener(URLOpener opener) {
    return std::exchange(opener_, std::move(opener));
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
