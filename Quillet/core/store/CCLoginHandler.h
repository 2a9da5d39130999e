#pragma once

#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/core/store/CCLoginLinks.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"

namespace quillet {

/// The persisted login state: whether the player has opened the library's interface (and so counts
/// as logged in) and whether the terms of service were accepted, each cached for the run after its
/// first read; the reactions to a switched or signed-out player; and the marker of the first
/// interface activation in 12 hours. Main thread only.
class CCLoginHandler : public platform::Object {
public:
    /// Observes every notification the fetch manager posts, for the answers to the terms.
    CCLoginHandler(CCDataStore& store, CCLoginSession& session, CCLoginPlayer& player,
                   platform::Object* fetchManager);

    bool activatedUiProxy();
    void setActivatedUiProxy(bool activated);
    bool tosAcceptedProxy();
    void setTosAcceptedProxy(bool accepted);
    bool isUserLoggedIn() { return activatedUiProxy(); }
    bool isUserTOSAccepted() { return tosAcceptedProxy(); }

    /// The first opening of the interface logs the player in for good, releases the posts that
    /// waited for it and starts the Game Center history.
    void uiHasBeenActivated();
    void tosWereAccepted();
    void tosWereDeclined();
    void userWasSwitched();
    void userWasSignedOut();

    /// True when no activation is stored or the stored one is more than 12 hours old.
    bool isFirstUiActivationToday() const;
    /// true forgets the stored activation; false stores now, unless a recent one is stored.
    void setIsFirstUiActivationToday(bool first);

    /// Restarts the post queue, then the Game Center post queue.
    void kickOffRetryOnCommsManagers();

protected:
    ~CCLoginHandler() override;

private:
    /// A boolean of the store as first read in this run.
    enum class Cached { Unread, No, Yes };
    bool cachedBool(Cached& cache, const char* key);
    void setCachedBool(bool value, Cached& cache, const char* key);
    void fetchUpdateNotification(const platform::Notification& notification);
    void clearBuffersAndSignOutOfFacebook();

    CCDataStore& store_;
    CCLoginSession& session_;
    CCLoginPlayer& player_;
    Cached activatedUiCache_ = Cached::Unread;
    Cached tosAcceptedCache_ = Cached::Unread;
};

}  // namespace quillet
