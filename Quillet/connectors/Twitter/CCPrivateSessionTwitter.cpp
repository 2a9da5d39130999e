/*
 * Connects a session to its Twitter client. The interface's sign-in, PIN, sign-out and post
 * requests are forwarded to the client. The client's outcomes come back through the private
 * delegate methods, which turn them into page loads on the session's Twitter delegate when one is
 * set.
 */
#include "Quillet/connectors/Twitter/CCPrivateSessionTwitter.h"

#include "Quillet/connectors/Twitter/TwitterMessage.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/URLString.h"

namespace quillet {

CCPrivateSessionTwitter::CCPrivateSessionTwitter(CCPrivateSession& session)
    : session_(session), twitter_(platform::makeRef<Twitter>()) {}

// The client is reference-counted and may outlive this object, so its pointer back here is
// cleared.
CCPrivateSessionTwitter::~CCPrivateSessionTwitter() { twitter_->setSessionDelegate(nullptr); }

void CCPrivateSessionTwitter::twitterLogin() { twitter_->authorizeWithDelegate(this); }

void CCPrivateSessionTwitter::twitterProcessManualPinEntry(const std::optional<std::string>& pin) {
    twitter_->processManualPinEntry(pin);
}

void CCPrivateSessionTwitter::twitterLogout(bool refresh, bool clientOnly) {
    // The flag is stored before logout because the client calls twitterDidLogout before it
    // returns, and that method reads the flag.
    twitterDoLogoutRefresh_ = refresh;
    twitter_->logout(this, clientOnly);
}

void CCPrivateSessionTwitter::twitterPostMessage(const std::string& message, const std::string& url,
                                                 const std::vector<std::string>& tags) {
    // When no text is fitted, nothing is posted; the client also drops the message while signed
    // out.
    if (const auto text = twitter_message::fit(message, url, twitter_message::tagsText(tags)))
        twitter_->postMessage(*text);
}

// The tokens are escaped: a "&", "=" or "+" in either would otherwise change the query.
void CCPrivateSessionTwitter::twitterDidLogin(OAuth& client) {
    const std::string url = session_.serviceBaseURL() + kSettingsPage +
                            "?twitterToken=" + percentEscapedComponent(client.oauth_token()) +
                            "&twitterSecretToken=" + percentEscapedComponent(client.oauth_token_secret());
    if (CCTwitterDelegate* host = session_.twitterDelegate()) host->twitterUserLogin(url);
}

// The cancelled flag is ignored, and the host is only asked to refresh the page that needs the
// session.
void CCPrivateSessionTwitter::twitterDidNotLogin(bool) {
    if (CCTwitterDelegate* host = session_.twitterDelegate()) host->twitterSessionRequiredPageRefresh();
}

void CCPrivateSessionTwitter::twitterDidLogout() {
    CCTwitterDelegate* host = session_.twitterDelegate();
    // The settings page is reloaded with a logout parameter only when the caller asked for a
    // refresh.
    if (twitterDoLogoutRefresh_ && host)
        host->twitterSessionRequiredPageRefreshWithUrl(session_.serviceBaseURL() + kSettingsPage +
                                                       "?logout=1");
    twitterStoreAccessTokenAndExpirationDate();
}

void CCPrivateSessionTwitter::twitterRequestPin() {
    if (CCTwitterDelegate* host = session_.twitterDelegate())
        host->twitterSessionRequiredPageRefreshWithUrl(session_.serviceBaseURL() + kPinPage);
}

}  // namespace quillet
