/*
 * Implements the static public API the game calls. Almost every call is logged through the
 * public-call log, looks up the shared private session (which logs and does nothing when there is
 * none) and forwards to it. Interface openings go through openInterface, which records a usage
 * word and then opens a tab or a service page on a tab. Achievement and leaderboard posts that
 * skip the session's immediate path pack their arguments into a dictionary Value and run the
 * matching doPost method later on the main run loop. The session is looked up again at that point.
 */
#include "Quillet/core/session/QuilletSession.h"

#include <string>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/player/QuilletPlayer.h"
#include "Quillet/core/scores/CCGameCenterSupport.h"
#include "Quillet/core/scores/CCSessionScores.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/core/store/PublicAPILog.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace quillet {

using platform::Value;

namespace {

/// The "--> " line of a public call, while the public-call log is on.
constexpr auto& logCall = logPublicCall;

/// The shared session; nullptr, logged, when there is none.
CCPrivateSession* session() {
    // Every public call resolves the session here, so a call made with no session logs this once
    // and has no effect.
    CCPrivateSession* shared = CCPrivateSession::sharedInstance();
    if (!shared) platform::logMessage("Quillet Error: there is no session; the call does nothing");
    return shared;
}

bool refusedForMissingId(const std::string& id, const char* what) {
    // An empty id is the only one refused. Any other text, including spaces, passes.
    if (!id.empty()) return false;
    platform::logMessage("Quillet Error: %s without an id is not posted", what);
    return true;
}

// Lets the optional description be printed by "%s" without dereferencing nullopt.
const char* textOrNone(const std::optional<std::string>& text) { return text ? text->c_str() : "(none)"; }

// Values that are not strings, including a missing key, come back as nullopt.
std::optional<std::string> optionalText(const Value& value) {
    return value.isString() ? std::optional(value.asString()) : std::nullopt;
}

/// Opens the main interface after recording the usage word ("" records none). Without a page the
/// tab opens as it is (no tab: the host's default); with one, the page of the service on the tab.
void openInterface(const char* usage, const std::optional<std::string>& tab, const char* page = nullptr,
                   bool loginRequired = true) {
    // The pool is drained when openInterface returns.
    platform::AutoreleasePool pool;
    CCPrivateSession* shared = session();
    if (!shared) return;
    // An empty usage word, as used by the iPad path of activateQuilletUI, records nothing.
    if (*usage) CCDataStore::sharedInstance()->logUsageDataForUiActivatedWithType(usage);
    if (page) {
        // Every caller that passes a page also passes a tab, and *tab relies on that. For example,
        // the challenges call opens "challengestab" at serviceBaseURL() + "challenges.cuid".
        shared->interface().activateQuilletUIOnTabId(*tab, shared->serviceBaseURL() + page, loginRequired);
    } else {
        shared->interface().activateQuilletUIOnTabId(tab);
    }
}

Value::Dictionary achievementRecord(const std::string& achievementId, bool obtained,
                                    const std::optional<std::string>& description, bool alwaysPopup) {
    Value::Dictionary record;
    record.set("achievementId", achievementId);
    record.set("obtained", obtained);
    // A missing description leaves the key out, and optionalText turns it back into nullopt when
    // the record is posted.
    if (description) record.set("description", *description);
    record.set("alwaysPopup", alwaysPopup);
    return record;
}

void handOver(void (*post)(const Value&), Value::Dictionary record) {
    // The dictionary is moved into a Value that the closure owns, so the record outlives the
    // caller. post runs on a later turn of the main run loop, never inside this call.
    platform::RunLoop::main().perform([post, record = Value(std::move(record))] { post(record); });
}

}  // namespace

// The order matters here. The session is activated with the game's identity, then the scores
// singleton is created, and only then is the player started with the session.
void QuilletSession::initWithAppID(const std::string& appId, QuilletSessionDelegate* delegate, double version,
                                   const std::string& theme, const std::string& secretKey) {
    if (CCPrivateSession* shared = session()) {
        shared->sessionActivatedWithAppID(appId, delegate, version, theme, secretKey);
        CCSessionScores::sharedInstance();  // plugs the buffers and Game Center into the session
        QuilletPlayer::startWithSession(*shared);
    }
}

// This is a static setter, so it works before any session exists and needs no shared session.
void QuilletSession::setServiceBaseURL(const std::string& base) { CCPrivateSession::setServiceBaseURL(base); }

void QuilletSession::setThemeStore(CCThemeStore* store) {
    if (CCPrivateSession* shared = session()) shared->setThemeStore(store);
}

void QuilletSession::lockToOrientation(int orientation) {
    logCall("lockToOrientation: [%d]", orientation);
    if (CCPrivateSession* shared = session()) shared->lockToOrientation(orientation);
}

void QuilletSession::lockToOrientationList(const std::vector<int>& orientations) {
    std::string list;
    // Joins the orientations for the log only, for example {1, 3} gives "1, 3".
    for (int orientation : orientations) list += (list.empty() ? "" : ", ") + std::to_string(orientation);
    logCall("lockToOrientationList: [(%s)]", list.c_str());
    if (CCPrivateSession* shared = session()) shared->lockToOrientationList(orientations);
}

void QuilletSession::closeQuilletSession() {
    logCall("closeQuilletSession");
    if (CCPrivateSession* shared = session()) shared->sessionDeactivated();
}

void QuilletSession::activateQuilletSetting(int setting, const Value& value) {
    logCall("activateQuilletSetting: [set %d][val %s]", setting,
            value.isNull() ? "(null)" : value.stringValue().c_str());
    if (CCPrivateSession* shared = session()) shared->activateQuilletSetting(setting, value);
}

bool QuilletSession::isQuilletUIActive() {
    CCPrivateSession* shared = session();
    // Each of these queries answers false when there is no session.
    return shared && shared->interface().isQuilletUIActive();
}

bool QuilletSession::userIsSignedIntoQuillet() {
    CCPrivateSession* shared = session();
    return shared && shared->isUserSignedIn();
}

bool QuilletSession::appWasStartedFromPendingUrl() {
    CCPrivateSession* shared = session();
    return shared && shared->appWasStartedFromPendingUrl();
}

void QuilletSession::TEST_deleteQuilletUserData() {
    if (CCPrivateSession* shared = session()) shared->TEST_deleteQuilletUserData();
}

bool QuilletSession::isGameCenterAvailableOnDevice() { return quillet::isGameCenterAvailableOnDevice(); }

void QuilletSession::authenticateLocalPlayerWithCompletionHandler(
    std::function<void(const std::optional<platform::Error>& error)> handler) {
    // With no session or no scores singleton, the handler is dropped without ever being called.
    if (!session()) return;
    if (CCSessionScores* scores = CCSessionScores::sharedInstance())
        scores->gameCenter().authenticateLocalPlayerWithCompletionHandler(std::move(handler));
}

void QuilletSession::TEST_GameCenterFunc() {
    if (!session()) return;
    CCSessionScores* scores = CCSessionScores::sharedInstance();
    if (!scores) return;
    // The completion only logs the first friend's alias or the error. It is a test hook with no
    // other effect.
    scores->gameCenter().getGameCenterLocalPlayerFriendsListWithCompletionHandler(
        [](const auto& players, const auto& error) {
            if (error) {
                platform::logMessage("error in TEST_GameCenterFunc %s", error->description().c_str());
            } else if (players && !players->empty()) {
                platform::logMessage("player alias %s", players->front().alias.c_str());
            }
        });
}

void QuilletSession::activateQuilletUI() {
    logCall("activateQuilletUI");
    CCPrivateSession* shared = session();
    if (!shared) return;
    // On iPad the interface opens with no usage word and the host's default tab. Elsewhere it
    // opens on the profile tab and counts as "PROFILE".
    if (shared->isRunningOniPad()) {
        openInterface("", std::nullopt);
    } else {
        openInterface("PROFILE", "profiletab");
    }
}

void QuilletSession::activateQuilletUIAtProfile() {
    logCall("activateQuilletUIAtProfile");
    openInterface("PROFILE", "profiletab");
}

void QuilletSession::activateQuilletUIAtChallenges() {
    logCall("activateQuilletUIAtChallenges");
    openInterface("CHALLENGES", "challengestab", "challenges.cuid");
}

void QuilletSession::activateQuilletUIAtLeaderboards() {
    logCall("activateQuilletUIAtLeaderboards");
    openInterface("LEADERBOARDS", "leaderboardtab");
}

void QuilletSession::activateQuilletUIAtLeaderboardWithId(const std::string& leaderboardId) {
    logCall("activateQuilletUIAtLeaderboardWithId");
    platform::AutoreleasePool pool;
    CCPrivateSession* shared = session();
    // The id is checked before the usage word is logged, so a refused call records no
    // "LEADERBOARDS" usage.
    if (!shared || refusedForMissingId(leaderboardId, "a leaderboard page")) return;
    CCDataStore::sharedInstance()->logUsageDataForUiActivatedWithType("LEADERBOARDS");
    shared->interface().activateQuilletUIAtLeaderboardWithId(leaderboardId);
}

void QuilletSession::activateQuilletUIAtAchievements() {
    logCall("activateQuilletUIAtAchievements");
    openInterface("ACHIEVEMENTS", "achievementstab");
}

void QuilletSession::activateQuilletUIAtAddFriends() {
    logCall("activateQuilletUIAtAddFriends");
    openInterface("ADDFRIENDS", "profiletab", "friends.cuid");
}

void QuilletSession::activateQuilletUIAtSettings() {
    logCall("activateQuilletUIAtSettings");
    openInterface("SETTINGS", "profiletab", "account_settings.cuid");
}

void QuilletSession::activateQuilletUIAtGifting() {
    logCall("activateQuilletUIAtGifting");
    openInterface("GIFTING", "giftingtab", "promotional_gifts.cuid");
}

void QuilletSession::activateQuilletUIAtGiftsAndMarket() {
    logCall("activateQuilletUIAtGiftsAndMarket");
    openInterface("GIFTING_AND_MARKET", "giftingtab", "gifts_and_market.cuid");
}

void QuilletSession::activateQuilletUIAtVirtualGoods() {
    logCall("activateQuilletUIAtVirtualGoods");
    openInterface("VIRTUALGOODS", "giftingtab", "virtual_goods_store.cuid");
}

void QuilletSession::activateQuilletUIAtVirtualCurrencies() {
    logCall("activateQuilletUIAtVirtualCurrencies");
    openInterface("VIRTUALCURRENCIES", "giftingtab", "virtual_currencies.cuid");
}

void QuilletSession::inviteFriendsViaFacebook() {
    logCall("inviteFriendsViaFacebook");
    // Both invite pages pass loginRequired as false. Every other page call keeps the default,
    // true.
    openInterface("INV_FACEBOOK", "profiletab", "facebook_invite.cuid", false);
}

void QuilletSession::inviteFriendsViaTwitter() {
    logCall("inviteFriendsViaTwitter");
    openInterface("INV_TWITTER", "profiletab", "twitter_invite.cuid", false);
}

void QuilletSession::activateQuilletUIAtFindFriends() {
    logCall("activateQuilletUIAtFindFriends");
    openInterface("INV_QUILLET", "profiletab", "find_friends.cuid");
}

void QuilletSession::activateQuilletUIAtInviteFriends() {
    logCall("activateQuilletUIAtInviteFriends");
    openInterface("INV_FRIENDS", "profiletab", "suggest_via_external_friend.cuid");
}

void QuilletSession::deactivateQuilletUI() {
    logCall("deactivateQuilletUI");
    if (CCPrivateSession* shared = session()) shared->interface().deactivateQuilletUI();
}

void QuilletSession::activateQuilletUIFromPendingUrl() {
    // This is logged with logMessage directly rather than through logCall, so it does not follow
    // the public-call log setting.
    platform::logMessage("--> activateQuilletUIFromPendingUrl");
    if (CCPrivateSession* shared = session()) shared->interface().activateQuilletUIFromPendingUrl();
}

bool QuilletSession::postAchievement(const std::string& achievementId, bool obtained,
                                     const std::optional<std::string>& description, bool alwaysPopup) {
    logCall("postAchievement: [achievementId %s][obt %d][dsc %s][popup %d]", achievementId.c_str(), obtained,
            textOrNone(description), alwaysPopup);
    CCPrivateSession* shared = session();
    if (!shared || refusedForMissingId(achievementId, "an achievement")) return false;
    return shared->scoreReporting().postAchievement(achievementId, obtained, description, alwaysPopup, "");
}

bool QuilletSession::postAchievement(const std::string& achievementId, bool obtained,
                                     const std::optional<std::string>& description, bool alwaysPopup,
                                     const std::string& gameCenterAchievementId) {
    logCall("postAchievement: [achievementId %s][obt %d][dsc %s][popup %d][gamecenter id %s]",
            achievementId.c_str(), obtained, textOrNone(description), alwaysPopup,
            gameCenterAchievementId.c_str());
    CCPrivateSession* shared = session();
    if (!shared || refusedForMissingId(achievementId, "an achievement")) return false;
    return shared->scoreReporting().postAchievement(achievementId, obtained, description, alwaysPopup,
                                                    gameCenterAchievementId);
}

void QuilletSession::postAchievementAsync(const std::string& achievementId, bool obtained,
                                          const std::optional<std::string>& description, bool alwaysPopup) {
    logCall("postAchievementAsync: [achievementId %s][obt %d][dsc %s][popup %d]", achievementId.c_str(),
            obtained, textOrNone(description), alwaysPopup);
    if (refusedForMissingId(achievementId, "an achievement")) return;
    handOver(doPostAchievement, achievementRecord(achievementId, obtained, description, alwaysPopup));
}

void QuilletSession::postAchievementAsync(const std::string& achievementId, bool obtained,
                                          const std::optional<std::string>& description, bool alwaysPopup,
                                          const std::string& gameCenterAchievementId) {
    logCall("postAchievementAsync: [achievementId %s][obt %d][dsc %s][popup %d][gamecenter id %s]",
            achievementId.c_str(), obtained, textOrNone(description), alwaysPopup,
            gameCenterAchievementId.c_str());
    if (refusedForMissingId(achievementId, "an achievement")) return;
    Value::Dictionary record = achievementRecord(achievementId, obtained, description, alwaysPopup);
    // The Game Center id is added only to this record. The plain variant's record lacks the key
    // and goes to doPostAchievement instead.
    record.set("gameCenterAchievementId", gameCenterAchievementId);
    handOver(doPostAchievementForGameCenter, std::move(record));
}

void QuilletSession::doPostAchievement(const Value& record) {
    // Each field is read back from the record by key. These keys must match achievementRecord and
    // the async callers.
    const std::optional<std::string> description = optionalText(record["description"]);
    logCall("doPostAchievement: [achievementId %s][obt %d][dsc %s][popup %d]",
            record["achievementId"].stringValue().c_str(), record["obtained"].boolValue(),
            textOrNone(description), record["alwaysPopup"].boolValue());
    platform::AutoreleasePool pool;
    CCPrivateSession* shared = session();
    if (!shared) return;
    shared->scoreReporting().postAchievement(record["achievementId"].stringValue(),
                                             record["obtained"].boolValue(), description,
                                             record["alwaysPopup"].boolValue(), "");
}

void QuilletSession::doPostAchievementForGameCenter(const Value& record) {
    const std::optional<std::string> description = optionalText(record["description"]);
    logCall("doPostAchievementForGameCenter: [achievementId %s][obt %d][dsc %s][popup %d][gamecenter id %s]",
            record["achievementId"].stringValue().c_str(), record["obtained"].boolValue(),
            textOrNone(description), record["alwaysPopup"].boolValue(),
            record["gameCenterAchievementId"].stringValue().c_str());
    platform::AutoreleasePool pool;
    CCPrivateSession* shared = session();
    if (!shared) return;
    shared->scoreReporting().postAchievement(
        record["achievementId"].stringValue(), record["obtained"].boolValue(), description,
        record["alwaysPopup"].boolValue(), record["gameCenterAchievementId"].stringValue());
}

// The progress is passed through unchecked, with no range enforced here.
void QuilletSession::postAchievementProgressWithQuilletId(const std::string& achievementId,
                                                          const std::string& gameCenterId,
                                                          double percentageComplete,
                                                          const std::optional<std::string>& description) {
    logCall("postAchievementProgress: [id %s][gdId %s][perc %f][desc %s]", achievementId.c_str(),
            gameCenterId.c_str(), percentageComplete, textOrNone(description));
    CCPrivateSession* shared = session();
    if (!shared || refusedForMissingId(achievementId, "an achievement's progress")) return;
    shared->scoreReporting().postAchievementProgress(achievementId, gameCenterId, percentageComplete,
                                                     description);
}

void QuilletSession::postLeaderboardResult(double result, const std::string& leaderboardId,
                                           bool lowestValFirst) {
    logCall("postLeaderboardResult: [res %f][id %s][lvf %d]", result, leaderboardId.c_str(), lowestValFirst);
    // The four-argument overload logs the call again, so this path writes two log lines.
    postLeaderboardResult(result, leaderboardId, lowestValFirst, false);
}

void QuilletSession::postLeaderboardResult(double result, const std::string& leaderboardId,
                                           bool lowestValFirst, bool isTimeBased) {
    logCall("postLeaderboardResult: [res %f][id %s][lvf %d][timeBased %d]", result, leaderboardId.c_str(),
            lowestValFirst, isTimeBased);
    if (refusedForMissingId(leaderboardId, "a leaderboard result")) return;
    // Both leaderboard overloads hand over to the Game Center poster. This one just omits
    // "gameCenterLeaderboardId".
    handOver(doPostLeaderboardResultForGameCenter, Value::Dictionary{{"result", result},
                                                                     {"leaderboardId", leaderboardId},
                                                                     {"lowestFirst", lowestValFirst},
                                                                     {"isTimeBased", isTimeBased}});
}

void QuilletSession::postLeaderboardResultForGameCenter(double result, const std::string& leaderboardId,
                                                        bool lowestValFirst,
                                                        const std::string& gameCenterLeaderboardId) {
    logCall("postLeaderboardResult: [res %f][id %s][lvf %d][gamecenter id %s]", result, leaderboardId.c_str(),
            lowestValFirst, gameCenterLeaderboardId.c_str());
    postLeaderboardResultForGameCenter(result, leaderboardId, lowestValFirst, gameCenterLeaderboardId, false);
}

void QuilletSession::postLeaderboardResultForGameCenter(double result, const std::string& leaderboardId,
                                                        bool lowestValFirst,
                                                        const std::string& gameCenterLeaderboardId,
                                                        bool isTimeBased) {
    logCall("postLeaderboardResult: [res %f][id %s][lvf %d][gamecenter id %s][timeBased %d]", result,
            leaderboardId.c_str(), lowestValFirst, gameCenterLeaderboardId.c_str(), isTimeBased);
    if (refusedForMissingId(leaderboardId, "a leaderboard result")) return;
    handOver(doPostLeaderboardResultForGameCenter,
             Value::Dictionary{{"result", result},
                               {"leaderboardId", leaderboardId},
                               {"lowestFirst", lowestValFirst},
                               {"isTimeBased", isTimeBased},
                               {"gameCenterLeaderboardId", gameCenterLeaderboardId}});
}

// All fields are read from the record before logging. The result is read as a double and the flags
// as booleans.
void QuilletSession::doPostLeaderboardResultForGameCenter(const Value& record) {
    const double result = record["result"].doubleValue();
    const std::string leaderboardId = record["leaderboardId"].stringValue();
    const std::string gameCenterId = record["gameCenterLeaderboardId"].stringValue();
    const bool lowestFirst = record["lowestFirst"].boolValue();
    const bool timeBased = record["isTimeBased"].boolValue();
    logCall("doPostLeaderboardResultForGameCenter: [res %f][id %s][lvf %d][gamecenter id %s][timeBased %d]",
            result, leaderboardId.c_str(), lowestFirst, gameCenterId.c_str(), timeBased);
    platform::AutoreleasePool pool;
    if (CCPrivateSession* shared = session())
        shared->scoreReporting().postLeaderboardResult(result, leaderboardId, lowestFirst, gameCenterId,
                                                       timeBased);
}

void QuilletSession::postOffer(const std::string& offerId) {
    // Unlike the other posts, an empty offer id is not refused here.
    logCall("postOffer: [offerId %s]", offerId.c_str());
    platform::AutoreleasePool pool;
    if (CCPrivateSession* shared = session()) shared->scoreReporting().postOffer(offerId);
}

void QuilletSession::postChallengeResultForLastChallenge(double result, bool withQuilletDialog) {
    logCall("postChallengeResultForLastChallenge: [res %f][doDialog %d]", result, withQuilletDialog);
    // Whether a dialog is shown is left entirely to the session.
    if (CCPrivateSession* shared = session())
        shared->postChallengeResultForLastChallenge(result, withQuilletDialog);
}

void QuilletSession::didRegisterForRemoteNotificationsWithDeviceToken(
    const std::vector<std::uint8_t>& token) {
    if (CCPrivateSession* shared = session()) shared->didRegisterForRemoteNotificationsWithDeviceToken(token);
}

void QuilletSession::didFailToRegisterForRemoteNotificationsWithError(const platform::Error& error) {
    if (CCPrivateSession* shared = session()) shared->didFailToRegisterForRemoteNotificationsWithError(error);
}

void QuilletSession::didReceiveRemoteNotification(const Value& userInfo) {
    if (CCPrivateSession* shared = session()) shared->didReceiveRemoteNotification(userInfo);
}

bool QuilletSession::didFinishLaunchingWithOptions(const Value& options) {
    CCPrivateSession* shared = session();
    // Without a session, launch options and opened URLs are reported as not handled.
    return shared && shared->didFinishLaunchingWithOptions(options);
}

bool QuilletSession::handleOpenUrl(const std::string& url) {
    CCPrivateSession* shared = session();
    return shared && shared->handleOpenUrl(url);
}

void QuilletSession::willRotateToInterfaceOrientation(int orientation, double duration) {
    logCall("willRotateToInterfaceOrientation: [to %d][duration %f]", orientation, duration);
    if (CCPrivateSession* shared = session()) shared->willRotateToInterfaceOrientation(orientation, duration);
}

void QuilletSession::didRotateFromInterfaceOrientation(int orientation) {
    logCall("didRotateFromInterfaceOrientation: [from %d]", orientation);
    if (CCPrivateSession* shared = session()) shared->didRotateFromInterfaceOrientation(orientation);
}

std::optional<std::string> QuilletSession::convertToNSString(const Value& value) {
    // Only arrays and dictionaries are serialized. Strings, numbers and null give nullopt.
    if (!value.isArray() && !value.isDictionary()) return std::nullopt;
    return JSONRepresentation(value);
}

std::optional<std::string> QuilletSession::convertToNSString(const QuilletPlayer& player) {
    const CCPlayerData* document = player.playerData();
    // A player that has no document yet gives nullopt.
    if (!document) return std::nullopt;
    return document->JSONRepresentation();
}

std::optional<Value> QuilletSession::convertDataStringToObject(const std::string& text) {
    // Empty text gives nullopt without calling the JSON parser. Anything else is returned as
    // JSONValue parses it.
    if (text.empty()) return std::nullopt;
    return JSONValue(text);
}

}  // namespace quillet
