#pragma once

#include <optional>
#include <string>

#include "Quillet/core/server/CCPlayerData.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"
#include "platform/net/URL.h"

namespace quillet {

template <class T>
class CCSharedInstance;
class CCPrivateSession;
class QuilletPlayer;

/// Told when an update of the player's document ends, whether it brought one (success) or not.
class QuilletPlayerDelegate {
public:
    virtual ~QuilletPlayerDelegate() = default;
    virtual void quilletPlayerInfoUpdatedWithSuccess(bool /*success*/, QuilletPlayer* /*player*/) {}
};

/// The signed-in player as the service reports it: the player document ("user_info") downloaded
/// through the fetch manager and kept, the icon badge and the terms of service it carries, and
/// posts of goods and balances. Needs the shared session (its identity, base URL, settings and
/// login handler). Every update ends by telling the delegate and the shared QuilletVirtualGoods.
/// Threads: main thread only, but for sharedInstance and releaseSharedInstance.
class QuilletPlayer {
public:
    /// The update states.
    enum UpdateState {
        kIdle = 0,               // nothing under way; a download may start
        kFailedWithoutData = 1,  // the last download failed and no document is held
        kUpdating = 2,           // a download or post is under way
        kUpToDate = 3,
        kFailedWithOldData = 4,  // the last download failed; an older document is held
    };

    static QuilletPlayer* sharedInstance();
    static void releaseSharedInstance();
    /// Makes the shared player and has the session's login handler refresh it after a user switch.
    static void startWithSession(CCPrivateSession& session);

    /// nullopt without a session.
    std::optional<platform::net::URL> urlForPlayerData() const;
    /// What the fetch manager holds for the player URL, or nullptr.
    CCAbstractServerData* dataFromFetchManager() const;
    /// Downloads unless an update is under way or a failed first download waits for the network.
    void downloadPlayerDataFromUrl(const platform::net::URL& url);
    /// Posts `data` to the URL unless an update is under way.
    void updatePlayerData(CCPlayerData* data, const platform::net::URL& url);
    void postPlayerData(CCPlayerData* data);
    /// Downloads only when no document is held.
    void startUpdating();
    /// Downloads whether or not a document is held.
    void updatePlayerInfo();
    bool playerInfoIsUpToDate();

    // Read from the held document; with none held they start an update and answer no, 0 or null.
    bool isSignedIn() const;
    bool isQuilletUser();
    bool isFacebookUser();
    bool isTwitterUser();
    unsigned numberOfQuilletFriends();
    unsigned numberOfQuilletFriendsWithGame();
    /// Null also for an empty array.
    const platform::Value& gifts();
    /// Null also for an empty dictionary.
    const platform::Value& giftsLeftToSend();
    /// The service user name; nullopt when none.
    std::optional<std::string> alias();
    unsigned badgeNumber();
    std::optional<std::string> quilletPlayerId();
    /// Null also for an empty array.
    const platform::Value& quilletFriendIds();

    QuilletPlayerDelegate* delegate() const { return delegate_; }
    /// Not retained.
    void setDelegate(QuilletPlayerDelegate* delegate) { delegate_ = delegate; }

    /// The held document, or nullptr.
    CCPlayerData* playerData() const { return playerData_.get(); }
    int updateState() const { return updateState_; }

private:
    friend class CCSharedInstance<QuilletPlayer>;
    QuilletPlayer();
    ~QuilletPlayer();

    /// The held document, or nullptr after starting an update.
    CCPlayerData* documentOrStartUpdating();
    /// Clears the URL's cached answers, queues `data` and waits for its end.
    void send(CCPlayerData* data, const platform::net::URL& url, bool post);
    void fetchUpdateNotification(const platform::Notification& notification);
    void reachabilityChanged();
    /// The answer now held for the URL when it is a player document the service sent.
    CCPlayerData* receivedDocument(const std::string& url) const;
    void applyDocument(CCPlayerData* document);
    /// Ends the update and tells the delegate and the virtual goods.
    void finishUpdate(bool success);

    QuilletPlayerDelegate* delegate_ = nullptr;
    int updateState_ = kIdle;
    platform::Ref<CCPlayerData> playerData_;
    /// What was queued last: an answer that is this object itself is no document of the service.
    platform::Ref<CCPlayerData> request_;
    /// The URL of what was queued last.
    std::string awaitedURL_;
};

}  // namespace quillet
