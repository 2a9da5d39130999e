#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/scores/CCGameCenterPostManager.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Ref.h"
#include "platform/gamekit/GameKit.h"
#include "platform/gamekitui/GKAchievementViewController.h"
#include "platform/gamekitui/GKLeaderboardViewController.h"

namespace quillet {

class CCScoresSession;

/// The session's side of Game Center: whether it is used at all, the local player's sign-in and the
/// secret the session sends for that player, friends, the queue of reports mirrored to Game Center
/// the copy of the service's earlier results to Game Center (at most once an hour on request), and
/// Game Center's leaderboard and achievement screens over the library's interface.
/// Every operation does nothing, or answers its default, while Game Center support is off.
/// Threads: main thread only; every handler given here is called on the main loop.
class CCGameCenterBridge : private platform::gamekit::GKLeaderboardViewControllerDelegate,
                           private platform::gamekit::GKAchievementViewControllerDelegate {
public:
    using ErrorHandler = std::function<void(const std::optional<platform::Error>& error)>;
    using IdentifiersHandler = platform::gamekit::IdentifiersHandler;
    using PlayersHandler = platform::gamekit::PlayersHandler;

    /// Observes the local player's sign-in changes while Game Center is on this device.
    explicit CCGameCenterBridge(CCScoresSession& session);
    ~CCGameCenterBridge();
    CCGameCenterBridge(const CCGameCenterBridge&) = delete;
    CCGameCenterBridge& operator=(const CCGameCenterBridge&) = delete;

    bool isGameCenterSupportEnabled() const;

    /// Signs the local player in; the handler is not called while support is off.
    void authenticateLocalPlayerWithCompletionHandler(ErrorHandler handler);
    bool isLocalPlayerAuthenticating() const { return _gcPlayerAuthenticating; }
    bool isLocalPlayerAuthenticated() const;
    std::optional<std::string> getGameCenterLocalPlayerID() const;
    std::optional<std::string> getGameCenterLocalPlayerAlias() const;
    /// YES while support is off or there is no local player.
    bool isGameCenterLocalPlayerUnderAge() const;

    /// The friends known so far; when none are, a load starts and nothing is answered yet.
    std::optional<std::vector<std::string>> getGameCenterLocalPlayerFriendIDsList();
    void getGameCenterLocalPlayerFriendIDsListWithCompletionHandler(IdentifiersHandler handler);
    void getGameCenterLocalPlayerFriendsListWithCompletionHandler(PlayersHandler handler);

    /// The signed-in player's id, alias and secret, sent in the session's request headers.
    const std::optional<std::string>& gameCenterPlayerID() const { return _gcPlayerID; }
    const std::optional<std::string>& gameCenterPlayerAlias() const { return _gcPlayerAlias; }
    const std::optional<std::string>& gameCenterSecret() const { return _gcSecret; }
    void handleGameCenterUserLoginWithID(const std::string& playerID, const std::string& alias);
    void handleGameCenterUserLogout();

    // Mirroring one report to Game Center: queued for the signed-in player (or "none"), replacing a
    // queued report of the same leaderboard or achievement.
    void doPostGameCenterLeaderboardResult(double score, const std::string& gameCenterLeaderboardId);
    void doPostGameCenterAchievement(const std::string& gameCenterAchievementId, bool obtained);
    void doPostGameCenterAchievementProgress(double percent, const std::string& gameCenterAchievementId);

    /// Creates the queue (reading its file) and starts posting, once, while support is on.
    void startGameCenterPostManager();
    /// The queue, once started.
    CCGameCenterPostManager* gameCenterPostManager() const { return _gcPostManager.get(); }

    /// YES when no sync was requested yet or the last one is more than an hour old.
    bool canSyncGameCenterData() const;
    /// A sync requested by the player: allowed at most once an hour, else a popup says so.
    void doGameCenterSync();
    /// Fetches the service's earlier scores and achievements not yet copied to Game Center, for a
    /// logged-in user and a signed-in local player.
    void requestHistoricLeaderboardAndAchievementData();

    // Game Center's screens, presented over the library's shown interface, one at a time; nothing
    // while the interface is closed or presents a screen already. Done dismisses them.
    /// The player's scores on one leaderboard (every leaderboard for nullopt).
    void displayGKLeaderboardViewControllerWithCategory(const std::optional<std::string>& category);
    void displayGKAchievementViewController();
    /// The screen on show, or nullptr.
    platform::gamekit::GKLeaderboardViewController* leaderboardViewController() const {
        return _gkLeaderboardVC.get();
    }
    platform::gamekit::GKAchievementViewController* achievementViewController() const {
        return _gkAchievementVC.get();
    }

private:
    /// The controller to present a screen of Game Center's over, or nullptr when none may be.
    platform::ui::ViewController* presenterForGameCenterScreen() const;
    void leaderboardViewControllerDidFinish(
        platform::gamekit::GKLeaderboardViewController& controller) override;
    void achievementViewControllerDidFinish(
        platform::gamekit::GKAchievementViewController& controller) override;

    void doGameCenterLocalPlayerAuthenticationChanged();
    void mirror(platform::Object* report, const std::string& gameCenterId);
    /// Copies the arrived document of earlier leaderboard scores (or obtained achievements) to
    /// Game Center, skipping what is not a score (or not obtained).
    void postHistoricDataToGameCenter(const platform::Notification& notification, bool leaderboards);
    /// Ends observing the historic document and, given a mark, stores that it was copied.
    void finishHistoric(const std::string& url, const char* mark);
    /// Runs `task` on the main loop, unless the bridge went away by then; safe from any thread.
    static void onMainLoop(std::weak_ptr<CCGameCenterBridge*> alive,
                           std::function<void(CCGameCenterBridge&)> task);

    CCScoresSession& session_;
    platform::Ref<CCGameCenterPostManager> _gcPostManager;
    std::optional<std::string> _gcPlayerID;
    std::optional<std::string> _gcPlayerAlias;
    std::optional<std::string> _gcSecret;
    bool _gcPlayerAuthenticating = false;
    platform::Ref<platform::gamekit::GKLeaderboardViewController> _gkLeaderboardVC;
    platform::Ref<platform::gamekit::GKAchievementViewController> _gkAchievementVC;
    /// Lets handlers that arrive after this bridge went away find nothing to change.
    std::shared_ptr<CCGameCenterBridge*> alive_;
};

}  // namespace quillet
