/*
 * Passes the pages' Twitter commands to the session's Twitter half, doing nothing when there is no
 * shared session, and turns that half's page requests into page shows.
 */
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/tablet/CCPadTabController.h"

// The tablet host's side of Twitter: the commands of the pages, and the page changes the session's
// Twitter half asks for.

namespace quillet {

namespace {

constexpr const char* kSettingsPage = "twitter_settings.cuid";

// nullptr without a shared session, which makes each forwarder below do nothing.
CCSessionTwitter* sessionTwitter() {
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    return session ? &session->twitter() : nullptr;
}

}  // namespace

void CCPadTabController::initiateTwitterLogin() {
    if (CCSessionTwitter* twitter = sessionTwitter()) twitter->twitterLogin();
}

void CCPadTabController::initiateTwitterLogout(const std::string&) {
    if (CCSessionTwitter* twitter = sessionTwitter()) twitter->twitterLogout(true, false);
}

void CCPadTabController::initiateTwitterProcessPin(const std::optional<std::string>& pin) {
    if (CCSessionTwitter* twitter = sessionTwitter()) twitter->twitterProcessManualPinEntry(pin);
}

void CCPadTabController::twitterSessionRequiredPageRefresh() {
    // The settings page's URL is the current service base URL with the settings page name
    // appended.
    twitterSessionRequiredPageRefreshWithUrl(CCNavSession::current().serviceBaseURL() + kSettingsPage);
}

void CCPadTabController::twitterSessionRequiredPageRefreshWithUrl(const std::string& url) {
    showPageAfresh(url);
}

void CCPadTabController::twitterUserLogin(const std::string& url) { showPageOnceAskedFor(url); }

}  // namespace quillet
