/*
 * Connects the scores session to Game Center. It follows the local player's sign-in through
 * notifications and keeps the player id, alias and derived secret for the session. It mirrors each
 * leaderboard score or achievement to a Game Center post queue that is created on first use.
 * Asynchronous Game Center answers come back through onMainLoop, holding only a weak copy of
 * alive_, so an answer that arrives after destruction does nothing. The service's earlier results
 * are fetched as two documents and copied to Game Center as they arrive. Each copied document is
 * marked YES in the data store, so it is copied once until a sync clears the marks.
 */
#include "Quillet/core/scores/CCGameCenterBridge.h"

#include <cmath>

#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/scores/CCDocumentFetch.h"
#include "Quillet/core/scores/CCGameCenterSupport.h"
#include "Quillet/core/scores/CCScoresSession.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/core/store/PublicAPILog.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace quillet {

using platform::Value;
using platform::gamekit::GameCenter;
using platform::gamekit::GKAchievement;
using platform::gamekit::GKScore;

namespace {
// One hour in seconds. canSyncGameCenterData refuses a new sync until this much time has passed
// since the stored sync time.
constexpr double kSecondsBetweenSyncs = 3600;
constexpr const char* kSyncTitle = "Game Center Sync";

// This is the error handed to callers when Game Center gives no shared center object.
platform::Error quilletError() { return platform::Error("quillet", -1, ""); }

// The data store marks a copied historic document with the string YES. Any other value, including
// a missing one, reads as not done.
bool isYes(const Value& value) { return value.isString() && value.asString() == "YES"; }

/// The number a score of a Game Center leaderboard holds: truncated toward zero; nullopt for a
/// score beyond the 64-bit range (or not a number).
std::optional<std::int64_t> gameCenterScore(double score) {
    // Example: 12.9 becomes 12 and -3.7 becomes -3; NaN and infinities fail the finite check. The
    // bounds are -2^63 and 2^63. The lower bound is allowed and the upper one is excluded, because
    // 2^63 does not fit in int64_t.
    const double truncated = std::trunc(score);
    if (!std::isfinite(truncated) || truncated < -9.2233720368547758e18 || truncated >= 9.2233720368547758e18)
        return std::nullopt;
    return static_cast<std::int64_t>(truncated);
}
}  // namespace

// Observers are registered only when Game Center exists on the device. A player change triggers a
// new request for historic data, and an authentication change updates the recorded player.
CCGameCenterBridge::CCGameCenterBridge(CCScoresSession& session)
    : session_(session), alive_(std::make_shared<CCGameCenterBridge*>(this)) {
    if (!isGameCenterAvailableOnDevice()) return;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(
        this, platform::gamekit::GKPlayerDidChangeNotificationName, nullptr,
        [this](const platform::Notification&) { requestHistoricLeaderboardAndAchievementData(); });
    center.addObserver(
        this, platform::gamekit::GKPlayerAuthenticationDidChangeNotificationName, nullptr,
        [this](const platform::Notification&) { doGameCenterLocalPlayerAuthenticationChanged(); });
}

CCGameCenterBridge::~CCGameCenterBridge() {
    // A screen still on show must not call back into a bridge that went away.
    if (_gkLeaderboardVC) _gkLeaderboardVC->setLeaderboardDelegate(nullptr);
    if (_gkAchievementVC) _gkAchievementVC->setAchievementDelegate(nullptr);
    // Resetting alive_ expires every weak copy, so a task already waiting on the main loop finds
    // nothing to lock.
    alive_.reset();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// The weak handle is locked when the task runs on the main loop, not when it is queued, so a
// bridge destroyed in between is skipped. The lock yields a pointer to a pointer, hence the double
// dereference.
void CCGameCenterBridge::onMainLoop(std::weak_ptr<CCGameCenterBridge*> alive,
                                    std::function<void(CCGameCenterBridge&)> task) {
    platform::RunLoop::main().perform([alive = std::move(alive), task = std::move(task)] {
        if (const auto bridge = alive.lock()) task(**bridge);
    });
}

bool CCGameCenterBridge::isGameCenterSupportEnabled() const {
    return quillet::isGameCenterSupportEnabled(session_);
}

void CCGameCenterBridge::doGameCenterLocalPlayerAuthenticationChanged() {
    const auto center = GameCenter::shared();
    if (center && center->isAuthenticated()) {
        // An authenticated center that reports no player id passes an empty id. The empty id still
        // differs from no recorded player, so it counts as a login.
        handleGameCenterUserLoginWithID(center->playerID().value_or(""), center->alias());
        if (_gcPostManager) {
            _gcPostManager->convertNullUserDataToUseCurrentGameCenterUser();
            // What waited for a player can go now.
            if (_gcPostManager->isPosting()) _gcPostManager->processOutstandingData();
        }
    } else {
        handleGameCenterUserLogout();
    }
}

void CCGameCenterBridge::authenticateLocalPlayerWithCompletionHandler(ErrorHandler handler) {
    if (!isGameCenterSupportEnabled()) return;
    // The flag is raised before the queue starts, so isLocalPlayerAuthenticating reads true during
    // the whole attempt. Each answer below lowers it again.
    _gcPlayerAuthenticating = true;
    startGameCenterPostManager();
    const auto center = GameCenter::shared();
    if (!center || center->isAuthenticated()) {
        // Answered at once: the sign-in is over either way.
        _gcPlayerAuthenticating = false;
        // A missing center answers quilletError. An already signed-in player answers with no
        // error, and no sign-in or friends load starts.
        if (handler) handler(center ? std::nullopt : std::optional(quilletError()));
        return;
    }
    center->authenticate(
        [alive = std::weak_ptr(alive_), handler](const std::optional<platform::Error>& error) {
            // On success a friends load starts with no handler. The caller's handler runs after
            // the flag is lowered, and is skipped entirely if the bridge is gone.
            onMainLoop(alive, [handler, error](CCGameCenterBridge& bridge) {
                bridge._gcPlayerAuthenticating = false;
                if (!error) bridge.getGameCenterLocalPlayerFriendIDsListWithCompletionHandler(nullptr);
                if (handler) handler(error);
            });
        });
}

bool CCGameCenterBridge::isLocalPlayerAuthenticated() const {
    const auto center = GameCenter::shared();
    return isGameCenterSupportEnabled() && center && center->isAuthenticated();
}

std::optional<std::string> CCGameCenterBridge::getGameCenterLocalPlayerID() const {
    const auto center = GameCenter::shared();
    if (!isGameCenterSupportEnabled() || !center) return std::nullopt;
    return center->playerID();
}

std::optional<std::string> CCGameCenterBridge::getGameCenterLocalPlayerAlias() const {
    const auto center = GameCenter::shared();
    if (!isGameCenterSupportEnabled() || !center || !center->isAuthenticated()) return std::nullopt;
    return center->alias();
}

bool CCGameCenterBridge::isGameCenterLocalPlayerUnderAge() const {
    const auto center = GameCenter::shared();
    if (!isGameCenterSupportEnabled() || !center) return true;
    return center->isUnderage();
}

std::optional<std::vector<std::string>> CCGameCenterBridge::getGameCenterLocalPlayerFriendIDsList() {
    const auto center = GameCenter::shared();
    if (!isGameCenterSupportEnabled() || !center) return std::nullopt;
    std::optional<std::vector<std::string>> friends = center->friends();
    if (!friends) center->loadFriends(nullptr);
    return friends;
}

void CCGameCenterBridge::getGameCenterLocalPlayerFriendIDsListWithCompletionHandler(
    IdentifiersHandler handler) {
    // With support off, both the ids and the error are nullopt. A missing center instead answers
    // quilletError.
    if (!isGameCenterSupportEnabled()) {
        if (handler) handler(std::nullopt, std::nullopt);
        return;
    }
    const auto center = GameCenter::shared();
    if (!center) {
        if (handler) handler(std::nullopt, quilletError());
        return;
    }
    // Game Center's answer is moved to the main loop before the handler runs, and it is dropped if
    // the bridge no longer exists.
    center->loadFriends([alive = std::weak_ptr(alive_), handler](const auto& ids, const auto& error) {
        onMainLoop(alive, [handler, ids, error](CCGameCenterBridge&) {
            if (handler) handler(ids, error);
        });
    });
}

void CCGameCenterBridge::getGameCenterLocalPlayerFriendsListWithCompletionHandler(PlayersHandler handler) {
    if (!isGameCenterSupportEnabled()) {
        if (handler) handler(std::nullopt, std::nullopt);
        return;
    }
    getGameCenterLocalPlayerFriendIDsListWithCompletionHandler(
        [alive = std::weak_ptr(alive_), handler](const auto& ids, const auto& error) {
            const auto center = GameCenter::shared();
            // An error, a missing list, an empty list or a vanished center ends the call here.
            // Example: an empty id list with no error answers an empty players list and no error.
            // A missing list answers nullopt.
            if (error || !ids || ids->empty() || !center) {
                if (handler)
                    handler(ids ? std::optional(std::vector<platform::gamekit::GKPlayer>{}) : std::nullopt,
                            error);
                return;
            }
            center->loadPlayers(*ids, [alive, handler](const auto& players, const auto& loadError) {
                onMainLoop(alive, [handler, players, loadError](CCGameCenterBridge&) {
                    if (handler) handler(players, loadError);
                });
            });
        });
}

void CCGameCenterBridge::handleGameCenterUserLoginWithID(const std::string& playerID,
                                                         const std::string& alias) {
    // The same id again does nothing, so repeated notifications neither recompute the secret nor
    // tell the session twice. An alias change under the same id is not picked up either.
    if (_gcPlayerID == playerID) return;
    // The secret is derived from the game identity, the player id and the device identifier, so it
    // changes with each player. All three fields are set before the session is told of the change.
    _gcSecret =
        signatures::gameCenterSecret(session_.gameIdentity(), playerID, session_.deviceUniqueIdentifier());
    _gcPlayerID = playerID;
    _gcPlayerAlias = alias;
    session_.gameCenterPlayerChanged();
}

void CCGameCenterBridge::handleGameCenterUserLogout() {
    // A logout with no recorded player is ignored, so the session hears only of real transitions.
    if (!_gcPlayerID) return;
    _gcPlayerID.reset();
    _gcPlayerAlias.reset();
    _gcSecret.reset();
    session_.gameCenterPlayerChanged();
}

void CCGameCenterBridge::startGameCenterPostManager() {
    // An existing queue returns at once, so posting starts only once. With support off no queue is
    // made, and mirror then drops the report.
    if (!isGameCenterSupportEnabled() || _gcPostManager) return;
    _gcPostManager = platform::Ref<CCGameCenterPostManager>::adopt(new CCGameCenterPostManager(session_));
    _gcPostManager->startPosting();
}

void CCGameCenterBridge::mirror(platform::Object* report, const std::string& gameCenterId) {
    startGameCenterPostManager();
    if (!_gcPostManager) return;
    const auto center = GameCenter::shared();
    const std::string user = center ? center->playerID().value_or(CCGameCenterPostManager::kNoPlayer)
                                    : CCGameCenterPostManager::kNoPlayer;
    // Clearing before scheduling is what lets the newest report replace the waiting one. Swapping
    // the two calls would also clear the new report.
    _gcPostManager->clearPostQueueWithGameCenterId(gameCenterId, user);
    _gcPostManager->scheduleDataForPost(report, user);
}

void CCGameCenterBridge::doPostGameCenterLeaderboardResult(double score,
                                                           const std::string& gameCenterLeaderboardId) {
    if (!isGameCenterAvailableOnDevice()) return;
    startGameCenterPostManager();
    if (AllowPublicAPILog())
        platform::logAt(platform::LogLevel::Debug, "Posting result to GameCenter leader board");
    // Example: 1234.99 is reported as 1234. A score of 1e19, or NaN, has no 64-bit form and is
    // logged instead of queued.
    const std::optional<std::int64_t> value = gameCenterScore(score);
    if (!value) {
        platform::logMessage("Quillet Error: the score %g has no Game Center form; not reported", score);
        return;
    }
    auto report = platform::Ref<GKScore>::adopt(new GKScore(gameCenterLeaderboardId));
    report->setValue(*value);
    mirror(report.get(), gameCenterLeaderboardId);
}

void CCGameCenterBridge::doPostGameCenterAchievement(const std::string& gameCenterAchievementId,
                                                     bool obtained) {
    if (!isGameCenterAvailableOnDevice()) return;
    startGameCenterPostManager();
    if (AllowPublicAPILog())
        platform::logAt(platform::LogLevel::Debug, "Posting result for GameCenter achievement");
    auto report = platform::Ref<GKAchievement>::adopt(new GKAchievement(gameCenterAchievementId));
    // This report is all or nothing, 100 when obtained and 0 otherwise. Partial values go through
    // doPostGameCenterAchievementProgress.
    report->setPercentComplete(obtained ? 100.0 : 0.0);
    mirror(report.get(), gameCenterAchievementId);
}

void CCGameCenterBridge::doPostGameCenterAchievementProgress(double percent,
                                                             const std::string& gameCenterAchievementId) {
    // Unlike the other two reports, this one neither starts the queue nor logs first; mirror still
    // starts the queue when it is needed.
    if (!isGameCenterAvailableOnDevice()) return;
    auto report = platform::Ref<GKAchievement>::adopt(new GKAchievement(gameCenterAchievementId));
    report->setPercentComplete(percent);
    mirror(report.get(), gameCenterAchievementId);
}

bool CCGameCenterBridge::canSyncGameCenterData() const {
    // The last sync time is stored as seconds since 2001, and a missing or non-number value always
    // allows a sync. Example: with 1000 stored, a sync is allowed at 4700, since 3700 > 3600. At
    // 4600 it is refused, and exactly 3600 seconds is refused too.
    const Value last = CCDataStore::sharedInstance()->valueForKey(datastore_keys::kGameCenterSync);
    return !last.isNumber() ||
           platform::CalendarClock::secondsSince2001() - last.doubleValue() > kSecondsBetweenSyncs;
}

void CCGameCenterBridge::doGameCenterSync() {
    if (canSyncGameCenterData()) {
        CCDataStore* store = CCDataStore::sharedInstance();
        // Clearing both marks makes the request below fetch and copy both documents again. The new
        // time is written before the request, so a failed fetch still uses up the hour.
        store->removeValueForKey(datastore_keys::kPostedHistoricLeaderboardData);
        store->removeValueForKey(datastore_keys::kPostedHistoricAchievementData);
        store->setValueForKey(datastore_keys::kGameCenterSync,
                              Value(platform::CalendarClock::secondsSince2001()));
        store->writeToFile();
        requestHistoricLeaderboardAndAchievementData();
    } else if (!session_.isPopupActive()) {
        session_.presentPopupNotification(kSyncTitle,
                                          "Too soon since last sync, please try again in the future");
    }
}

void CCGameCenterBridge::requestHistoricLeaderboardAndAchievementData() {
    // Nothing is requested unless support is on, a service user is logged in, and the local player
    // is authenticated.
    if (!isGameCenterSupportEnabled() || !CCAbstractServerData::sessionLink()->isUserLoggedIn() ||
        !isLocalPlayerAuthenticated())
        return;
    CCDataStore* store = CCDataStore::sharedInstance();
    const std::string base = CCAbstractServerData::sessionLink()->serviceBaseURL();
    bool queued = false;
    // One call per document kind. A document already marked YES is skipped, and an unparsable URL
    // is logged. Otherwise the document is queued with this bridge observing its URL. The path is
    // appended directly to the base URL with no separator added.
    auto request = [&]<class Document>(const char* mark, const char* path, Document*, bool leaderboards) {
        if (isYes(store->valueForKey(mark))) return;
        std::optional<platform::net::URL> url = platform::net::URL::parse(base + path);
        if (!url) {
            platform::logMessage("Quillet Error: no service URL for %s", path);
            return;
        }
        auto document = platform::Ref<Document>::adopt(new Document);
        document->initWithUrl(url);
        // The callback captures this, not a weak handle. Only removeObserver in the destructor and
        // in finishHistoric stops it from running.
        queueDocumentFetch(document.get(), this,
                           [this, leaderboards](const platform::Notification& notification) {
                               postHistoricDataToGameCenter(notification, leaderboards);
                           });
        queued = true;
    };
    request(datastore_keys::kPostedHistoricLeaderboardData, "game_center_leaderboards",
            static_cast<CCGameCenterLeaderboardData*>(nullptr), true);
    request(datastore_keys::kPostedHistoricAchievementData, "game_center_achievements",
            static_cast<CCGameCenterAchievementData*>(nullptr), false);
    // At most one popup is shown, and only when at least one document was actually queued.
    if (queued) session_.presentPopupNotification(kSyncTitle, "Syncronising with Game Center");
}

void CCGameCenterBridge::postHistoricDataToGameCenter(const platform::Notification& notification,
                                                      bool leaderboards) {
    if (!isGameCenterSupportEnabled()) return;
    platform::AutoreleasePool pool;
    // The notification's url entry names the document on the fetch manager. A document of the
    // other kind, or no document, is ignored and the observer stays registered.
    const std::string url = notification.userInfo["url"].stringValue();
    const CCAbstractServerData* document = fetchedDocument(url);
    const bool expected = leaderboards
                              ? dynamic_cast<const CCGameCenterLeaderboardData*>(document) != nullptr
                              : dynamic_cast<const CCGameCenterAchievementData*>(document) != nullptr;
    if (!expected) return;
    // Every key but meta is a Game Center id. A leaderboard value must be a number, and an
    // achievement value must be a string, so a number 1 under an achievement id is skipped.
    if (document->_mainDataDictionary) {
        for (const auto& [gameCenterId, value] : *document->_mainDataDictionary) {
            if (gameCenterId == "meta") continue;
            if (leaderboards && value.isNumber())
                doPostGameCenterLeaderboardResult(value.doubleValue(), gameCenterId);
            // An achievement counts as obtained when its text reads as exactly 1.
            if (!leaderboards && value.isString() && value.doubleValue() == 1)
                doPostGameCenterAchievement(gameCenterId, true);
        }
    }
    const char* mark = leaderboards ? datastore_keys::kPostedHistoricLeaderboardData
                                    : datastore_keys::kPostedHistoricAchievementData;
    // A document without a main dictionary still stops being observed but is not marked, so the
    // next request fetches it again.
    finishHistoric(url, document->_mainDataDictionary ? mark : nullptr);
}

void CCGameCenterBridge::finishHistoric(const std::string& url, const char* mark) {
    // The registration made by queueDocumentFetch for this URL is removed whether or not the copy
    // gets marked.
    platform::NotificationCenter::defaultCenter().removeObserver(this, url, CCFetchManager::sharedInstance());
    if (!mark) return;
    CCDataStore* store = CCDataStore::sharedInstance();
    store->setValueForKey(mark, Value("YES"));
    store->writeToFile();
}

}  // namespace quillet
