#pragma once

#include <optional>
#include <string>

namespace quillet {

/// The page changes the session's Twitter half asks of the navigation host that shows the
/// interface, after signing in and out.
class CCTwitterDelegate {
public:
    virtual ~CCTwitterDelegate() = default;
    /// Loads the host's Twitter page again.
    virtual void twitterSessionRequiredPageRefresh() = 0;
    /// Shows the page at `url` afresh, in place of the shown one.
    virtual void twitterSessionRequiredPageRefreshWithUrl(const std::string& url) = 0;
    /// Shows the page at `url`, which tells the service of the signed-in user.
    virtual void twitterUserLogin(const std::string& url) = 0;
};

/// The session's Twitter half, as the hosts and the player reach it. Until one is plugged into the
/// session, its calls do nothing.
class CCSessionTwitter {
public:
    virtual ~CCSessionTwitter() = default;
    /// Starts a sign-in; the host then shows the settings page with the tokens, or its page again.
    virtual void twitterLogin() = 0;
    /// Signs out of this device (there is nothing to tell the network); with `refresh` the host
    /// then shows the settings page signed out.
    virtual void twitterLogout(bool refresh, bool clientOnly) = 0;
    /// The PIN the user typed into the service's PIN page, for the sign-in under way.
    virtual void twitterProcessManualPinEntry(const std::optional<std::string>& pin) = 0;
    /// Ends the sign-in under way as cancelled, its dialog with it: the screens that asked for it
    /// have closed.
    virtual void twitterCloseDialog() {}
    /// The tokens the service keeps for the player, from the player document.
    virtual void twitterSyncClientTokenWithServerToken(const std::optional<std::string>& token,
                                                       const std::optional<std::string>& secret) = 0;
};

}  // namespace quillet
