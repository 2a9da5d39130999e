#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Quillet/connectors/Twitter/Twitter.h"
#include "Quillet/core/session/CCSessionTwitter.h"
#include "platform/foundation/Ref.h"

namespace quillet {

class CCPrivateSession;

/// The session's Twitter half: the client, sign-in, the typed PIN and signing out on behalf of
/// the interface, the page changes their outcomes lead to on the session's Twitter delegate, and
/// status messages fitted to Twitter's limit.
/// Threads: main thread only.
class CCPrivateSessionTwitter : public CCSessionTwitter, private TwitterSessionDelegate {
public:
    static constexpr const char* kSettingsPage = "twitter_settings.cuid";
    static constexpr const char* kPinPage = "twitter_pin.cuid";

    /// A new client, signed in when the preferences say so.
    explicit CCPrivateSessionTwitter(CCPrivateSession& session);
    ~CCPrivateSessionTwitter() override;
    CCPrivateSessionTwitter(const CCPrivateSessionTwitter&) = delete;
    CCPrivateSessionTwitter& operator=(const CCPrivateSessionTwitter&) = delete;

    void twitterLogin() override;
    void twitterLogout(bool refresh, bool clientOnly) override;
    void twitterProcessManualPinEntry(const std::optional<std::string>& pin) override;
    void twitterCloseDialog() override { twitter_->cancelSignIn(); }
    /// The client keeps its own tokens: the service's never change it (the store below keeps
    /// nothing).
    void twitterSyncClientTokenWithServerToken(const std::optional<std::string>&,
                                               const std::optional<std::string>&) override {
        twitterStoreAccessTokenAndExpirationDate();
    }
    /// The client's token is saved with its preferences by the client itself: these keep and bring
    /// back nothing of their own.
    void twitterStoreAccessTokenAndExpirationDate() {}
    void twitterRestoreAccessTokenAndExpirationDate() {}

    /// Posts the message fitted to Twitter's limit with the link, the game's hashtag and the tags,
    /// as room allows; nothing while signed out.
    void twitterPostMessage(const std::string& message, const std::string& url = "",
                            const std::vector<std::string>& tags = {});

    Twitter& twitter() const { return *twitter_; }

private:
    void twitterDidLogin(OAuth& client) override;
    void twitterDidNotLogin(bool cancelled) override;
    void twitterDidLogout() override;
    void twitterRequestPin() override;

    CCPrivateSession& session_;
    platform::Ref<Twitter> twitter_;
    bool twitterDoLogoutRefresh_ = false;
};

}  // namespace quillet
