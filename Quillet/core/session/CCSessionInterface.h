#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class ViewController;
}

namespace quillet {

/// What the session asks of the library's interface entry: opening and closing the main
/// interface, the pull tab's reset, dialogs, popups, incoming push notices and rotations. The
/// entry plugs itself into the session; until one does, nothing can be shown (see
/// CCPrivateSession::setInterface).
class CCSessionInterface {
public:
    virtual ~CCSessionInterface() = default;

    /// The main interface is shown.
    virtual bool isQuilletUIActive() const = 0;
    /// The controller of the shown main interface, over which the session presents other screens;
    /// nullptr while none is shown.
    virtual platform::ui::ViewController* rootViewController() const { return nullptr; }
    /// Opens the main interface on a tab (nullopt: the host's default), checking the session first.
    virtual void activateQuilletUIOnTabId(const std::optional<std::string>& tabId) = 0;
    /// Opens the main interface on a tab at a page of the service.
    virtual void activateQuilletUIOnTabId(const std::string& tabId, const std::string& urlString,
                                          bool loginRequired) = 0;
    virtual void activateQuilletUIAtLeaderboardWithId(const std::string& leaderboardId) = 0;
    /// Opens the main interface at the link the application was opened with.
    virtual void activateQuilletUIFromPendingUrl() = 0;
    virtual void deactivateQuilletUI() = 0;
    /// Puts the pull tab on an edge (0 bottom, 1 right, 2 top, 3 left) on one of the library's tab
    /// words; `closed` asks for a closed tab, else it opens at once. Nothing while one is shown.
    virtual void activateQuilletPullTabOn(const std::string& tabWord, int edge, bool closed) = 0;
    virtual void activateQuilletPullTabOnLeaderboardWithId(const std::string& leaderboardId, int edge,
                                                           bool closed) = 0;
    /// A pull tab of the game's own list of tabs.
    virtual void activateQuilletPullTabOnTabs(const std::vector<std::string>& tabIds,
                                              const std::optional<std::string>& leaderboardId, int edge,
                                              bool closed) = 0;
    /// The shown pull tab slides away and goes; nothing without one.
    virtual void deactivateQuilletPullTab() = 0;
    virtual void resetQuilletPullTabState() = 0;
    /// The player signed in or out: a shown pull tab shows the change.
    virtual void pullTabUserSignedInChange() = 0;

    /// Shows the session's dialog over the top window; the answer goes to the entry's dialog
    /// handling, which reads the session's dialog state.
    virtual void showSessionDialog(const std::string& title, const std::string& body,
                                   const std::vector<std::string>& buttons) = 0;
    /// Queues a popup; popups show one at a time, in order.
    virtual void presentPopup(const std::string& title, const std::string& body) = 0;
    /// Tells a shown navigation host of an incoming push; false when the shown host is not one.
    virtual bool displayIncomingPushNotice(const std::string& alert, const std::string& urlString,
                                           const std::string& tabId) = 0;
    /// An accepted rotation, forwarded to the shown main interface.
    virtual void willRotateToInterfaceOrientation(int orientation, double duration) = 0;
    virtual void didRotateFromInterfaceOrientation(int orientation) = 0;
};

/// Where the session reports achievements and scores: the buffers that decide what reaches the
/// service and Game Center. Ids are never empty here.
class CCScoreReporting {
public:
    virtual ~CCScoreReporting() = default;
    /// Whether the popup of the achievement is shown. An empty Game Center id: no mirror.
    virtual bool postAchievement(const std::string& achievementId, bool obtained,
                                 const std::optional<std::string>& description, bool alwaysPopup,
                                 const std::string& gameCenterAchievementId) = 0;
    virtual void postAchievementProgress(const std::string& achievementId, const std::string& gameCenterId,
                                         double percentageComplete,
                                         const std::optional<std::string>& description) = 0;
    /// An empty Game Center id: no mirror.
    virtual void postLeaderboardResult(double result, const std::string& leaderboardId, bool lowestValFirst,
                                       const std::string& gameCenterLeaderboardId, bool isTimeBased) = 0;
    /// Reports the application's install once per offer.
    virtual void postOffer(const std::string& offerId) = 0;
    /// Copies the player's earlier results at the service to Game Center (nothing without it).
    virtual void requestHistoricLeaderboardAndAchievementData() {}
};

}  // namespace quillet
