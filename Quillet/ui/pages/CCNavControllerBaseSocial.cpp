#include <utility>

#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/ui/pages/CCNavControllerBase.h"
#include "Quillet/ui/pages/CCNavSession.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/Log.h"

// The social networks' side of every host: the commands of the pages go to the session, and the
// session's page changes after a sign-in or sign-out show pages of the service, or the no-connection
// dialog when there is no page to ask the service for.

namespace quillet {

using platform::Ref;
using platform::Value;

namespace {

constexpr const char* kTwitterSettingsPage = "twitter_settings.cuid";

/// A new description of the page at `url`, or nullptr (logged) when it is no URL.
Ref<CCUIDescription> freshPage(const std::string& urlString) {
    const std::optional<platform::net::URL> url = platform::net::URL::parse(urlString);
    if (!url) {
        platform::logMessage("Quillet Error: the page \"%s\" is not a URL", urlString.c_str());
        return nullptr;
    }
    auto page = Ref<CCUIDescription>::adopt(new CCUIDescription);
    page->initWithURL(url, 10, 0);
    return page;
}

CCSessionTwitter* sessionTwitter() {
    CCPrivateSession* session = CCPrivateSession::sharedInstance();
    return session ? &session->twitter() : nullptr;
}

}  // namespace

void CCNavControllerBase::initiateFacebookLogin() {
    if (CCPrivateSession* session = CCPrivateSession::sharedInstance())
        session->facebook().facebookDisplayLoginDialogForMode(1, std::nullopt);
}

void CCNavControllerBase::initiateFacebookLogout() {
    if (CCPrivateSession* session = CCPrivateSession::sharedInstance()) session->facebookLogout(true, false);
}

void CCNavControllerBase::initiateFacebookPublish(const Value::Dictionary& info) {
    if (CCPrivateSession* session = CCPrivateSession::sharedInstance())
        session->facebook().facebookDisplayLoginDialogForMode(2, info);
}

void CCNavControllerBase::initiateTwitterLogin() {
    if (CCSessionTwitter* twitter = sessionTwitter()) twitter->twitterLogin();
}

void CCNavControllerBase::initiateTwitterLogout(const std::string&) {
    if (CCSessionTwitter* twitter = sessionTwitter()) twitter->twitterLogout(true, false);
}

void CCNavControllerBase::initiateTwitterProcessPin(const std::optional<std::string>& pin) {
    if (CCSessionTwitter* twitter = sessionTwitter()) twitter->twitterProcessManualPinEntry(pin);
}

void CCNavControllerBase::facebookSessionRequiredPageRefresh() {
    if (CCUIDescription* shown = currentDisplayedUiDescription(); shown && shown->_url)
        facebookSessionRequiredPageRefreshWithUrl(shown->_url->absoluteString());
}

void CCNavControllerBase::facebookSessionRequiredPageRefreshWithUrl(const std::string& url) {
    showPageAfresh(url);
}

void CCNavControllerBase::facebookUserLogin(const std::string& url) { showPageOnceAskedFor(url); }

void CCNavControllerBase::twitterSessionRequiredPageRefresh() {
    twitterSessionRequiredPageRefreshWithUrl(CCNavSession::current().serviceBaseURL() + kTwitterSettingsPage);
}

void CCNavControllerBase::twitterSessionRequiredPageRefreshWithUrl(const std::string& url) {
    showPageAfresh(url);
}

void CCNavControllerBase::twitterUserLogin(const std::string& url) { showPageOnceAskedFor(url); }

void CCNavControllerBase::showPageAfresh(const std::string& url) {
    const Ref<CCUIDescription> page = freshPage(url);
    if (!page) return showNoConnection();
    CCNavSession::current().clearUrlFromCache(*page->_url);
    pushView(page.get(), std::nullopt, 0, true);
}

void CCNavControllerBase::showPageOnceAskedFor(const std::string& url) {
    const Ref<CCUIDescription> page = freshPage(url);
    if (!page) return showNoConnection();
    CCNavSession::current().fetchQueue().queueServerData(page.get(), 10, 0);
    pushView(page.get(), std::nullopt, 0, true);
}

void CCNavControllerBase::showNoConnection() {
    if (_noConnection.dialog) return;  // the one up says it already
    _noConnection.dialog =
        showPageDialog(CCTheming::uiDescriptionForNoConnection().get(), view(), &_noConnection);
}

CCNavControllerBase::NoConnectionNotice::~NoConnectionNotice() {
    if (dialog) dialog->removeView();
}

void CCNavControllerBase::NoConnectionNotice::dialogButtonPressed(CCSessionDialog* pressed,
                                                                  const std::string&) {
    if (pressed != dialog.get()) return;
    // The dialog uses nothing of its own after telling its delegate, so it may go now.
    const Ref<CCSessionDialog> gone = std::exchange(dialog, nullptr);
    gone->removeView();
}

}  // namespace quillet
