/*
 * Turns the sign-in page's outcome into one report to the login delegate. A success URL with a
 * non-empty access token becomes fbDialogLogin with the token and an expiry. Anything else becomes
 * fbDialogNotLogin. The base dialog is given no delegate of its own, and load errors the web view
 * reports as cancelled are ignored on top of the base dialog's own.
 */
#include "Quillet/connectors/Facebook/CFBLoginDialog.h"

#include <cstdlib>

#include "platform/foundation/CalendarClock.h"

namespace quillet {

CFBLoginDialog::CFBLoginDialog(platform::ui::WebView* webView, std::string serverURL,
                               platform::Value loginParams, CFBLoginDialogDelegate* loginDelegate)
    : CFBDialog(webView, std::move(serverURL), std::move(loginParams), nullptr),
      loginDelegate_(loginDelegate) {}

void CFBLoginDialog::dialogDidSucceed(const platform::net::URL& url) {
    const std::string& text = url.absoluteString();
    // A missing or empty token is treated as the user cancelling, so the delegate hears
    // fbDialogNotLogin(true), not a login.
    const auto token = getStringFromUrl(text, "access_token=");
    if (!token || token->empty()) {
        dialogDidCancel(url);
        return;
    }
    std::optional<platform::Value::Date> expiry;
    if (const auto lifetime = getStringFromUrl(text, "expires_in=")) {
        const long seconds = std::atol(lifetime->c_str());
        // expires_in counts seconds from now: "expires_in=3600" gives now + 3600 seconds since
        // 2001. 0, or text atol cannot read (which also gives 0), gives kDistantFuture. Without
        // the parameter the expiry stays nullopt.
        expiry = seconds == 0 ? kDistantFuture
                              : platform::Value::Date{platform::CalendarClock::secondsSince2001() + seconds};
    }
    if (loginDelegate_) loginDelegate_->fbDialogLogin(*token, expiry);
    dismissWithSuccess(true, true);
}

void CFBLoginDialog::dialogDidCancel(const std::optional<platform::net::URL>&) {
    dismissWithSuccess(false, true);
    if (loginDelegate_) loginDelegate_->fbDialogNotLogin(true);
}

void CFBLoginDialog::dialogDidFail(const platform::Error& error) {
    CFBDialog::dialogDidFail(error);
    if (loginDelegate_) loginDelegate_->fbDialogNotLogin(false);
}

bool CFBLoginDialog::ignoresLoadError(const platform::Error& error) const {
    return CFBDialog::ignoresLoadError(error) || (error.domain() == platform::ui::kWebViewErrorDomain &&
                                                  error.code() == platform::ui::kWebViewErrorCancelled);
}

}  // namespace quillet
