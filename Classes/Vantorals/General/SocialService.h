#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Error;
class Value;
}  // namespace platform

namespace vantorals {

/// Hears the social service: its screens closed, the player's information arrived.
class SocialDelegate {
public:
    virtual ~SocialDelegate() = default;
    virtual void quilletUiDeactivated() {}
    /// `gifts`: the player's gifts (an array whose items' text is a gift id), or nullptr when none
    /// are listed.
    virtual void quilletPlayerInfoUpdated(bool /*success*/, const platform::Value* /*gifts*/) {}
};

/// The social service as the game posts to it: achievements and leaderboard results, which the
/// service mirrors to Game Center under the ids given. The social library implements it; the game
/// installs one with GameMechanics::setSocialService.
class SocialService {
public:
    virtual ~SocialService() = default;

    /// Reports an achievement; the service shows its popup for an obtained one once per achievement
    /// (every time when `alwaysPopup`). Posting one again is harmless.
    virtual void postAchievement(const std::string& achievementId, bool obtained,
                                 const std::string& description, bool alwaysPopup,
                                 const std::string& gameCenterAchievementId) = 0;
    /// Reports a score on a leaderboard (higher is better unless `lowestValFirst`).
    virtual void postLeaderboardResult(double score, const std::string& leaderboardId, bool lowestValFirst,
                                       const std::string& gameCenterLeaderboardId) = 0;

    // What the game's shell asks of the service. Without a session they do nothing.
    /// Starts the session of the game `appId` (version, theme of the service's screens, the key that
    /// signs requests); `delegate` hears the service's screens close (not owned).
    virtual void startSession(const std::string& /*appId*/, SocialDelegate* /*delegate*/,
                              const std::string& /*version*/, const std::string& /*theme*/,
                              const std::string& /*secretKey*/) {}
    /// The orientations (3, 4: landscape) the service's screens may take.
    virtual void lockToOrientationList(const std::vector<int>& /*orientations*/) {}
    /// Starts updating the player's information; `delegate` hears when it arrives (not owned).
    virtual void startPlayerUpdating(SocialDelegate* /*delegate*/) {}
    /// The game turned its drawing to an orientation (old devices only).
    virtual void willRotateToInterfaceOrientation(int /*orientation*/, double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(int /*orientation*/) {}
    /// Remote notifications reaching the application, and the outcome of registering for them.
    virtual void didReceiveRemoteNotification(const platform::Value& /*userInfo*/) {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(
        const std::vector<std::uint8_t>& /*token*/) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(const platform::Error& /*error*/) {}
};

/// Posts nothing: the service before a real one is installed.
class NullSocialService : public SocialService {
public:
    void postAchievement(const std::string&, bool, const std::string&, bool, const std::string&) override {}
    void postLeaderboardResult(double, const std::string&, bool, const std::string&) override {}
};

}  // namespace vantorals
