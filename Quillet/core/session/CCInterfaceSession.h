#pragma once

#include <optional>
#include <string>

#include "Quillet/core/server/CCAbstractServerData.h"
#include "Quillet/core/session/CCSessionFacebook.h"
#include "Quillet/core/session/CCSessionTwitter.h"
#include "platform/foundation/Value.h"
#include "platform/net/URL.h"

namespace quillet {

/// What putting the library's screens on and off the screen asks of the session: its state, its
/// settings and the parts it reaches. The session implements it; main thread only.
class CCInterfaceSession {
public:
    virtual ~CCInterfaceSession() = default;

    /// Why nothing can be shown (the session's reason, such as no application id, else the
    /// theme's), or nullopt.
    virtual std::optional<std::string> interfaceRefusal() = 0;
    /// Makes the theme named at activation the theme store's current one.
    virtual void makeThemeCurrent() = 0;
    /// "https://" + the service host + "/quillet/".
    virtual std::string serviceBaseURL() = 0;
    /// 0 not reachable, 1 over the cellular network, 2 over Wi-Fi.
    virtual int reachabilityStatus() = 0;
    virtual bool isRunningOniPad() = 0;
    virtual platform::Value valueForWorkaroundSetting(int setting) = 0;
    virtual void activateQuilletSetting(int setting, platform::Value value) = 0;

    // The session's state of its screens.
    /// The link the application was opened with, until an opening or a close uses it.
    virtual std::optional<std::string> pendingIncomingUrlString() = 0;
    virtual void setPendingIncomingUrlString(std::optional<std::string> urlString) = 0;
    /// Set at activation: the first opening that finds the network clears the fetch cache.
    virtual bool shouldClearFetchManagerOnStartup() = 0;
    virtual void setShouldClearFetchManagerOnStartup(bool clear) = 0;
    /// What the shown dialog is for: 0 nothing, 3 a challenge's result with the service reachable,
    /// 4 without.
    virtual int dialogState() = 0;
    virtual void setDialogState(int state) = 0;

    /// The login handler hears that the player opened the library's screens.
    virtual void uiHasBeenActivated() = 0;
    /// Records a usage word of an opening in the data store.
    virtual void logUsageDataForUiActivatedWithType(const std::string& type) = 0;
    /// Starts the post queue and the Game Center post queue.
    virtual void startPostingBothQueues() = 0;
    /// Follows the device's position while the screens are shown.
    virtual void startLocationManager() = 0;
    virtual void stopLocationManager() = 0;

    /// Empties the fetch manager's caches but for the pages that last.
    virtual void clearFetchCacheForFreshStart() = 0;
    /// What the fetch manager holds for a page, or nullptr.
    virtual CCAbstractServerData* serverDataForURL(const platform::net::URL& url) = 0;

    /// Posts the result of the last challenge, showing its page when `startUi`.
    virtual void postPendingChallengeResult(bool startUi) = 0;

    /// The host that carries out the social network's page changes (nullptr: none).
    virtual CCFacebookDelegate* facebookDelegate() = 0;
    virtual void setFacebookDelegate(CCFacebookDelegate* delegate) = 0;
    /// The host that carries out Twitter's page changes (nullptr: none).
    virtual CCTwitterDelegate* twitterDelegate() = 0;
    virtual void setTwitterDelegate(CCTwitterDelegate* delegate) = 0;
    /// Ends the social networks' web dialogs (sign-ins, posts) as cancelled: the screens that
    /// opened them are closing.
    virtual void closeSocialDialogs() = 0;

    // The game's delegate, when it listens.
    virtual void tellDelegateUiDeactivated() = 0;
};

/// A screen that goes takes the session's page-change delegates along, when they are still its own
/// (another screen may have taken them over).
template <class Screen>
void releaseSocialDelegates(CCInterfaceSession& session, Screen& screen) {
    if (screen.facebookDelegate() && session.facebookDelegate() == screen.facebookDelegate())
        session.setFacebookDelegate(nullptr);
    if (screen.twitterDelegate() && session.twitterDelegate() == screen.twitterDelegate())
        session.setTwitterDelegate(nullptr);
}

}  // namespace quillet
