#include "platform/ui/WebView.h"

#include "platform/net/URLConnection.h"

namespace platform::ui {

Ref<Label> makeLoadFailureLabel() {
    auto label = makeRef<Label>();
    label->setBackgroundColor(Color::white());
    label->setTextColor(Color{0.2f, 0.2f, 0.2f, 1});
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    return label;
}

namespace {

/// GLib's domains and codes, as the web engine reports the failures of its network.
constexpr const char* kResolverErrorDomain = "g-resolver-error-quark";
constexpr const char* kIOErrorDomain = "g-io-error-quark";
constexpr int kIOErrorCancelled = 19, kIOErrorTimedOut = 24, kIOErrorConnectionRefused = 39,
              kIOErrorNetworkUnreachable = 42, kIOErrorHostUnreachable = 43;

constexpr const char* kNoNameText = "The server's name could not be found.";
constexpr const char* kNoConnectionText = "The server could not be reached.";
constexpr const char* kTimeOutText = "The server took too long to answer.";

/// Why a load failed, in a plain sentence where the failure is one a player may meet.
std::string reasonOf(const Error& error) {
    const std::string& domain = error.domain();
    const auto code = error.code();
    if (domain == net::kURLErrorDomain) {
        if (code == net::kURLErrorCannotFindHost) return kNoNameText;
        if (code == net::kURLErrorCannotConnectToHost || code == net::kURLErrorNetworkConnectionLost)
            return kNoConnectionText;
        if (code == net::kURLErrorTimedOut) return kTimeOutText;
    }
    if (domain == kResolverErrorDomain) return kNoNameText;
    if (domain == kIOErrorDomain) {
        // The engine gives up a name look-up that takes too long as cancelled.
        if (code == kIOErrorTimedOut || code == kIOErrorCancelled) return kTimeOutText;
        if (code == kIOErrorConnectionRefused || code == kIOErrorNetworkUnreachable ||
            code == kIOErrorHostUnreachable)
            return kNoConnectionText;
    }
    if (domain == kWebViewHTTPErrorDomain)
        return (code >= 500 ? "The server failed to answer (" : "The server has no such page (") +
               error.text() + ").";
    return error.text();
}

}  // namespace

std::string loadFailureText(const Error& error) {
    return "The page could not be shown.\n\n" + reasonOf(error);
}

}  // namespace platform::ui
