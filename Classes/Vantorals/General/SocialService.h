#pragma once

#include <string>

namespace vantorals {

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
};

/// Posts nothing: the service before a real one is installed.
class NullSocialService : public SocialService {
public:
    void postAchievement(const std::string&, bool, const std::string&, bool, const std::string&) override {}
    void postLeaderboardResult(double, const std::string&, bool, const std::string&) override {}
};

}  // namespace vantorals
