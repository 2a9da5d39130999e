#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Quillet/core/queues/CCFetchQueue.h"
#include "Quillet/core/server/CCAbstractServerData.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/URL.h"

namespace quillet {

/// What the pages and the navigation hosts' dispatcher ask of the session and the services under
/// it: the fetch manager, the data store, Game Center, the address book, the store's products and
/// the device's abilities. The shared one forwards to the session's singletons; tests set their own
/// with setCurrent. Main thread only.
class CCNavSession {
public:
    virtual ~CCNavSession() = default;

    /// The one in use: the one set last, else the shared one.
    static CCNavSession& current();
    /// nullptr puts the shared one back. Not owned. Answers the one set before (nullptr: none).
    static CCNavSession* setCurrent(CCNavSession* session);

    // The fetch manager.
    virtual CCFetchQueue& fetchQueue();
    virtual void queueServerDataForPost(CCAbstractServerData* data);
    virtual void clearUrlFromCache(const platform::net::URL& url);
    virtual void clearDataWithCompleteClean(bool complete);
    virtual void attemptToPrefetchTabs();
    /// Fetches a page ahead of its showing.
    virtual void prefetchURL(const platform::net::URL& url);
    /// The sender of the fetch manager's notifications (named by URL): observing it hears them all.
    virtual platform::Object* fetchNotificationSender();
    virtual void stopFetching();
    virtual void startFetching();

    // The session.
    /// "https://" + the service host + "/quillet/"; "" when unknown.
    virtual std::string serviceBaseURL();
    /// The fields every posted form carries.
    virtual void addCommonFieldsToFormModel(platform::Value::Dictionary& form);
    /// The start URL of the challenge a link names (its "challengeID" and "gameConfigID"), kept as
    /// the pending challenge; nullopt when the link lacks either.
    virtual std::optional<platform::net::URL> notifyStartChallengeWithUrlString(const std::string& link);
    /// 0 not reachable, 1 over the cellular network, 2 over Wi-Fi.
    virtual int reachabilityStatus();
    virtual void writeDataStore();
    virtual void logUsageData(platform::Value::Array record);
    virtual void updatePlayerInfo();
    virtual void userWasSwitched();

    // Game Center.
    virtual bool isGameCenterSupportEnabled();
    virtual bool isLocalPlayerAuthenticated();
    using ErrorHandler = std::function<void(const std::optional<platform::Error>& error)>;
    virtual void authenticateLocalPlayer(ErrorHandler handler);
    /// Player id to alias of the local player's friends, or the error.
    using FriendsHandler =
        std::function<void(const std::optional<platform::Error>& error, std::map<std::string, std::string>)>;
    virtual void gameCenterFriends(FriendsHandler handler);
    virtual void displayGameCenterAchievements();
    virtual void displayGameCenterLeaderboard(const std::optional<std::string>& category);
    virtual void doGameCenterSync();

    // The device.
    virtual bool isSMSMessagingSupported();
    /// 0 photo library, 1 camera, 2 saved photos album.
    virtual bool isImagePickerSourceAvailable(int source);
    /// The contacts a contact submission ("submitcontacts", "submitcontactsext",
    /// "submitcontactsnumbers" or "submitcontactsextv2") sends.
    virtual platform::Value contactsForSubmission(const std::string& formId);
    /// The store sells the product.
    virtual bool isProductKnown(const std::string& productId);
};

}  // namespace quillet
