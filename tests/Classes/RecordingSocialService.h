#pragma once

#include <string>
#include <vector>

#include "Classes/Vantorals/General/SocialService.h"

namespace vantorals::test {

/// A social service that records each post as one line: "achievement ID DESCRIPTION" (after
/// checking the call's fixed arguments) or "leaderboard ID SCORE".
class RecordingSocialService : public SocialService {
public:
    std::vector<std::string> posts;

    void postAchievement(const std::string& achievementId, bool obtained, const std::string& description,
                         bool alwaysPopup, const std::string& gameCenterAchievementId) override {
        const bool usual = obtained && !alwaysPopup && gameCenterAchievementId == achievementId;
        posts.push_back((usual ? "achievement " : "unusual achievement ") + achievementId + " " +
                        description);
    }
    void postLeaderboardResult(double score, const std::string& leaderboardId, bool lowestValFirst,
                               const std::string& gameCenterLeaderboardId) override {
        const bool usual = !lowestValFirst && gameCenterLeaderboardId == leaderboardId;
        posts.push_back((usual ? "leaderboard " : "unusual leaderboard ") + leaderboardId + " " +
                        std::to_string(static_cast<long long>(score)));
    }
    /// The descriptions of the achievements posted, in order.
    std::vector<std::string> achievements() const {
        std::vector<std::string> descriptions;
        const std::string prefix = "achievement vantorals.tablet.achievement.";
        for (const std::string& post : posts) {
            if (post.rfind(prefix, 0) == 0)
                descriptions.push_back(post.substr(post.find(' ', prefix.size()) + 1));
        }
        return descriptions;
    }
};

}  // namespace vantorals::test
