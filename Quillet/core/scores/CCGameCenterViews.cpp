/*
 * Shows Game Center's leaderboard and achievement screens over the library's interface and forgets
 * each one when it finishes. A screen appears only when support is on, an interface is up and
 * nothing is presented over it, and only one screen of each kind is held at a time.
 */
#include "Quillet/core/scores/CCGameCenterBridge.h"
#include "Quillet/core/scores/CCScoresSession.h"

namespace quillet {

using platform::gamekit::GKAchievementViewController;
using platform::gamekit::GKLeaderboardViewController;

platform::ui::ViewController* CCGameCenterBridge::presenterForGameCenterScreen() const {
    if (!isGameCenterSupportEnabled()) return nullptr;
    // Presented with no interface on screen, a screen could never be dismissed.
    platform::ui::ViewController* root = session_.rootViewController();
    return root && !root->modalViewController() ? root : nullptr;
}

void CCGameCenterBridge::displayGKLeaderboardViewControllerWithCategory(
    const std::optional<std::string>& category) {
    platform::ui::ViewController* root = presenterForGameCenterScreen();
    // While a leaderboard screen is held, further requests are ignored until
    // leaderboardViewControllerDidFinish clears it.
    if (!root || _gkLeaderboardVC) return;
    _gkLeaderboardVC = platform::makeRef<GKLeaderboardViewController>();
    _gkLeaderboardVC->setLeaderboardDelegate(this);
    _gkLeaderboardVC->setCategory(category);
    root->presentModalViewController(_gkLeaderboardVC, true);
}

void CCGameCenterBridge::displayGKAchievementViewController() {
    platform::ui::ViewController* root = presenterForGameCenterScreen();
    if (!root || _gkAchievementVC) return;
    _gkAchievementVC = platform::makeRef<GKAchievementViewController>();
    _gkAchievementVC->setAchievementDelegate(this);
    root->presentModalViewController(_gkAchievementVC, true);
}

// Each screen dismisses itself from whatever presents it: the interface may have been closed and
// opened again while it was up.
void CCGameCenterBridge::leaderboardViewControllerDidFinish(GKLeaderboardViewController& controller) {
    controller.dismissModalViewControllerAnimated(true);
    // When the finished screen is not the one held, the held one stays in place.
    if (&controller == _gkLeaderboardVC.get()) _gkLeaderboardVC = nullptr;
}

void CCGameCenterBridge::achievementViewControllerDidFinish(GKAchievementViewController& controller) {
    controller.dismissModalViewControllerAnimated(true);
    if (&controller == _gkAchievementVC.get()) _gkAchievementVC = nullptr;
}

}  // namespace quillet
