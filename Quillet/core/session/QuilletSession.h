#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/session/QuilletSessionDelegate.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace quillet {

class CCThemeStore;
class QuilletPlayer;

/// How a game uses the social library: static calls only, each forwarded to the shared session
/// and, while the public-call log is on, logged as "--> " and the call. Without a session (it
/// could not be made) a call logs that and does nothing.
///
/// Threads: the asynchronous achievement calls and every leaderboard call may come from any
/// thread; they hand their work to the main loop without waiting, so the posts happen there in
/// call order. Every other call belongs to the main thread.
class QuilletSession {
public:
    QuilletSession() = delete;

    // Start, settings and state.
    /// Activates the session with the game's identity; `delegate` is not owned.
    static void initWithAppID(const std::string& appId, QuilletSessionDelegate* delegate, double version,
                              const std::string& theme, const std::string& secretKey);
    /// Where the session takes its theme from (not owned; nullptr puts the empty one back). Set before
    /// initWithAppID: the session activates once the store has unpacked and validated the theme.
    static void setThemeStore(CCThemeStore* store);
    /// Where the service lives ("https://" + its host + "/quillet/" unless set): set before
    /// initWithAppID, so a game's configuration can point it at another service.
    static void setServiceBaseURL(const std::string& base);
    static void lockToOrientation(int orientation);
    static void lockToOrientationList(const std::vector<int>& orientations);
    static void closeQuilletSession();
    /// A null value removes the setting.
    static void activateQuilletSetting(int setting, const platform::Value& value);
    static bool isQuilletUIActive();
    static bool userIsSignedIntoQuillet();
    static bool appWasStartedFromPendingUrl();
    static bool appWasStartedFromPendingChallenge() { return appWasStartedFromPendingUrl(); }
    /// Empties the library's data store.
    static void TEST_deleteQuilletUserData();
    /// Kept for games written against the older interface: the library shows no splash screen and
    /// posts no analytics of its own after a login, so both do nothing.
    static void displaySplashScreen() {}
    static void postLoginAnalytics() {}

    // Game Center.
    static bool isGameCenterAvailableOnDevice();
    /// Signs the local player in; the handler is not called while Game Center support is off.
    static void authenticateLocalPlayerWithCompletionHandler(
        std::function<void(const std::optional<platform::Error>& error)> handler);
    /// Logs the alias of the local player's first Game Center friend, or the error of the lookup.
    static void TEST_GameCenterFunc();

    // Opening and closing the interface.
    /// The profile on the phone; the tablet host's own default tab.
    static void activateQuilletUI();
    static void activateQuilletUIAtProfile();
    static void activateQuilletUIAtChallenges();
    static void activateQuilletUIAtLeaderboards();
    static void activateQuilletUIAtLeaderboardWithId(const std::string& leaderboardId);
    static void activateQuilletUIAtAchievements();
    static void activateQuilletUIAtAddFriends();
    static void activateQuilletUIAtSettings();
    static void activateQuilletUIAtGifting();
    static void activateQuilletUIAtGiftsAndMarket();
    static void activateQuilletUIAtVirtualGoods();
    static void activateQuilletUIAtVirtualCurrencies();
    static void inviteFriendsViaFacebook();
    static void inviteFriendsViaTwitter();
    static void activateQuilletUIAtFindFriends();
    static void activateQuilletUIAtInviteFriends();
    static void deactivateQuilletUI();
    /// Logged whatever the public-call log says.
    static void activateQuilletUIFromPendingUrl();

    // The pull tab: a tab at a screen edge over the game that slides out into the library's pages.
    // Edges by number: 0 bottom, 1 right, 2 top, 3 left. `closed` asks for the tab to show closed;
    // false opens it at once. One pull tab at a time: an opening while one is shown changes nothing.
    static void activateQuilletPullTabUIFromScreenEdge(int edge, bool closed = true);
    static void activateQuilletPullTabUIOnNewsFromScreenEdge(int edge, bool closed = true);
    static void activateQuilletPullTabUIOnProfileFromScreenEdge(int edge, bool closed = true);
    static void activateQuilletPullTabUIOnLeaderboardsFromScreenEdge(int edge, bool closed = true);
    static void activateQuilletPullTabUIOnLeaderboardWithId(const std::string& leaderboardId, int edge,
                                                            bool closed = true);
    static void activateQuilletPullTabUIOnAchievementsFromScreenEdge(int edge, bool closed = true);
    static void activateQuilletPullTabUIOnChallengesFromScreenEdge(int edge, bool closed = true);
    static void activateQuilletPullTabUIOnGiftsFromScreenEdge(int edge, bool closed = true);
    static void activateQuilletPullTabUIOnFindFriendsFromScreenEdge(int edge, bool closed = true);
    /// Tabs by number: 1 news, 2 profile, 3 leaderboards, 4 achievements, 5 challenges, 6 gifting,
    /// 7 virtualcurrencies; other numbers are skipped.
    static void activateQuilletPullTabUIOn(const std::vector<int>& tabs, int edge, bool closed = true);

    // Edges by name: "bottom", "right", "top" or "left" exactly; any other name is logged and ends
    // the call.
    static void activateQuilletPullTabFromScreenEdge(const std::string& edge, bool closed = true);
    static void activateQuilletPullTabOnProfileFromScreenEdge(const std::string& edge, bool closed = true);
    static void activateQuilletPullTabOnAchievementsFromScreenEdge(const std::string& edge,
                                                                   bool closed = true);
    static void activateQuilletPullTabOnNewsFromScreenEdge(const std::string& edge, bool closed = true);
    static void activateQuilletPullTabOnLeaderboardsFromScreenEdge(const std::string& edge,
                                                                   bool closed = true);
    static void activateQuilletPullTabOnLeaderboardWithId(const std::string& leaderboardId,
                                                          const std::string& edge, bool closed = true);
    static void activateQuilletPullTabOnChallengesFromScreenEdge(const std::string& edge, bool closed = true);
    static void activateQuilletPullTabOnFindFriendsFromScreenEdge(const std::string& edge,
                                                                  bool closed = true);
    // One-tab lists of the game's own.
    static void activateQuilletPullTabOnSettingsFromScreenEdge(const std::string& edge, bool closed = true);
    static void activateQuilletPullTabOnGiftsFromScreenEdge(const std::string& edge, bool closed = true);
    static void activateQuilletPullTabOnVirtualGoodsFromScreenEdge(const std::string& edge,
                                                                   bool closed = true);
    static void activateQuilletPullTabOnVirtualCurrenciesFromScreenEdge(const std::string& edge,
                                                                        bool closed = true);
    static void activateQuilletPullTabOnGiftsAndMarketFromScreenEdge(const std::string& edge,
                                                                     bool closed = true);
    static void activateQuilletPullTabOnFriendsFromScreenEdge(const std::string& edge, bool closed = true);
    static void activateQuilletPullTabOnSwitchUserFromScreenEdge(const std::string& edge, bool closed = true);
    /// A pull tab of the game's own list of tab names; an empty list is logged and ends the call.
    static void activateQuilletPullTabOn(const std::vector<std::string>& tabs, const std::string& edge,
                                         bool closed = true);
    /// Named apart from the call above: a text given as the leaderboard would otherwise be taken
    /// for the edge, and the edge for the closed flag.
    static void activateQuilletPullTabOnWithLeaderboardId(const std::vector<std::string>& tabs,
                                                          const std::optional<std::string>& leaderboardId,
                                                          const std::string& edge, bool closed = true);
    /// The shown pull tab slides away in 0.15 s and goes; nothing visible without one.
    static void deactivateQuilletPullTab();
    /// The shown pull tab slides back to closed.
    static void resetQuilletPullTabState();

    // Achievements and leaderboards. An empty achievement or leaderboard id is refused and logged.
    /// Whether the achievement's popup shows.
    static bool postAchievement(const std::string& achievementId, bool obtained,
                                const std::optional<std::string>& description, bool alwaysPopup);
    static bool postAchievement(const std::string& achievementId, bool obtained,
                                const std::optional<std::string>& description, bool alwaysPopup,
                                const std::string& gameCenterAchievementId);
    static void postAchievementAsync(const std::string& achievementId, bool obtained,
                                     const std::optional<std::string>& description, bool alwaysPopup);
    static void postAchievementAsync(const std::string& achievementId, bool obtained,
                                     const std::optional<std::string>& description, bool alwaysPopup,
                                     const std::string& gameCenterAchievementId);
    /// The main-thread halves of the asynchronous achievement calls, given their records.
    static void doPostAchievement(const platform::Value& record);
    static void doPostAchievementForGameCenter(const platform::Value& record);
    static void postAchievementProgressWithQuilletId(const std::string& achievementId,
                                                     const std::string& gameCenterId,
                                                     double percentageComplete,
                                                     const std::optional<std::string>& description);
    static void postLeaderboardResult(double result, const std::string& leaderboardId, bool lowestValFirst);
    static void postLeaderboardResult(double result, const std::string& leaderboardId, bool lowestValFirst,
                                      bool isTimeBased);
    /// Mirrored to Game Center under its id there.
    static void postLeaderboardResultForGameCenter(double result, const std::string& leaderboardId,
                                                   bool lowestValFirst,
                                                   const std::string& gameCenterLeaderboardId);
    static void postLeaderboardResultForGameCenter(double result, const std::string& leaderboardId,
                                                   bool lowestValFirst,
                                                   const std::string& gameCenterLeaderboardId,
                                                   bool isTimeBased);
    /// The main-thread half of every leaderboard call, given its record.
    static void doPostLeaderboardResultForGameCenter(const platform::Value& record);
    static void postChallengeResultForLastChallenge(double result, bool withQuilletDialog);
    /// Reports the application's install through an offer, once per offer id.
    static void postOffer(const std::string& offerId);

    // The platform's events, as the game forwards them.
    static void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token);
    static void didFailToRegisterForRemoteNotificationsWithError(const platform::Error& error);
    static void didReceiveRemoteNotification(const platform::Value& userInfo);
    static bool didFinishLaunchingWithOptions(const platform::Value& options);
    static bool handleOpenUrl(const std::string& url);
    static void willRotateToInterfaceOrientation(int orientation, double duration);
    static void didRotateFromInterfaceOrientation(int orientation);

    // Helpers for a host engine that passes values as text.
    /// The JSON text of an array or a dictionary; nullopt for anything else.
    static std::optional<std::string> convertToNSString(const platform::Value& value);
    /// The player's document as the service's JSON text; nullopt while none is held.
    static std::optional<std::string> convertToNSString(const QuilletPlayer& player);
    /// The array or dictionary of a JSON text; nullopt for an empty or unreadable text.
    static std::optional<platform::Value> convertDataStringToObject(const std::string& text);
};

}  // namespace quillet
