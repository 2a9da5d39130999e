#pragma once

#include <string>

namespace vantorals {

class SavedProgress;
class SocialService;

/// What the game reports to the social service: achievements by their description, leaderboard
/// results, and the counters whose thresholds earn achievements.
class Achievements {
public:
    enum class Counter { ChainsCut, DroppedCorrectBalls, DroppedWrongBalls, ShotACrossbow, ShotACannon };

    explicit Achievements(SocialService& service) : service_(service) {}

    /// Posts the achievement as obtained under its tablet id (for the service and Game Center);
    /// the phone id is not used.
    void postAchievement(const std::string& phoneId, const std::string& tabletId,
                         const std::string& description);
    /// Posts the achievement under the ids registered for its description.
    void post(const std::string& description);
    /// Posts a score on a leaderboard (a civilization or "Total"), under this device's id.
    void postLeaderboard(const std::string& name, int score);
    /// Posts every achievement of the collection and conquest table whose condition holds now.
    void postCompletionAchievements(SavedProgress& progress);
    /// Counts one event, logs the count reached, saves it unless it passes the counter's cap, and
    /// posts the achievement of a threshold it reaches.
    void count(SavedProgress& progress, Counter counter);

private:
    SocialService& service_;
};

}  // namespace vantorals
