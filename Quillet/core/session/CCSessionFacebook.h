#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace quillet {

/// The page changes the session's social network half asks of the navigation host that shows the
/// interface, after signing in and out.
class CCFacebookDelegate {
public:
    virtual ~CCFacebookDelegate() = default;
    /// Loads the shown page again.
    virtual void facebookSessionRequiredPageRefresh() = 0;
    /// Shows the page at `url` afresh, its cached copy dropped.
    virtual void facebookSessionRequiredPageRefreshWithUrl(const std::string& url) = 0;
    /// Shows the page at `url`, which tells the service of the signed-in user.
    virtual void facebookUserLogin(const std::string& url) = 0;
};

/// The session's social network half, as the hosts and the login handler reach it. Until one is
/// plugged into the session, its calls do nothing.
class CCSessionFacebook {
public:
    virtual ~CCSessionFacebook() = default;
    /// Mode 1 signs in and tells the service of the user; mode 2 signs in, then offers to publish
    /// `info`'s "publishinfo". Ignored while a dialog of ours is open.
    virtual void facebookDisplayLoginDialogForMode(
        int mode, const std::optional<platform::Value::Dictionary>& info) = 0;
    /// Signs out (of this device only when `clientOnly`); with `refresh` the host then shows the
    /// settings page signed out.
    virtual void facebookLogout(bool refresh, bool clientOnly) = 0;
    /// Ends the open dialogs as cancelled: the screens that asked for them have closed.
    virtual void facebookCloseDialogs() {}
    /// The token the service keeps for the player, from the player document. The client keeps
    /// its own: the one its sign-in gave it.
    virtual void facebookSyncClientTokenWithServerToken(const std::optional<std::string>& token) = 0;
};

}  // namespace quillet
