#include "platform/ui/Application.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/bytes/Text.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"
#include "platform/net/URL.h"

namespace platform::ui {

namespace {
/// Hands the URL to the desktop's default handler for its scheme. A failure (no handler, no
/// session to start one in) is logged with the address's scheme and host only: its path and query
/// may carry what the player would not see written down.
bool openWithDesktop(const std::string& url) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return true;
    const auto address = net::URL::parse(url);
    logAt(LogLevel::Warning, "Application: nothing opened the link to %s://%s: %s",
          address ? address->scheme().c_str() : "", address ? address->host().c_str() : "",
          error ? error->message : "no reason given");
    g_clear_error(&error);
    return false;
}

std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return "";
    return bytes::asciiLowercased(std::string_view(url).substr(0, colon));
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
