/*
 * Installs Twitter for every session made later. The current configuration is copied with only its
 * web-view maker replaced, so the registration stays. The session class gets a maker that builds
 * one CCPrivateSessionTwitter per session.
 */
#include "Quillet/connectors/Twitter/QuilletTwitter.h"

#include "Quillet/connectors/Twitter/CCPrivateSessionTwitter.h"
#include "Quillet/connectors/Twitter/TwitterConfiguration.h"
#include "Quillet/core/session/CCPrivateSession.h"

namespace quillet {

void QuilletTwitter::startWithEverySession(
    std::function<platform::Ref<platform::ui::WebView>()> makeWebView) {
    TwitterConfiguration configuration = twitterConfiguration();
    configuration.makeWebView = std::move(makeWebView);
    setTwitterConfiguration(std::move(configuration));
    CCPrivateSession::setTwitterMaker(
        [](CCPrivateSession& session) { return std::make_unique<CCPrivateSessionTwitter>(session); });
}

}  // namespace quillet
