#pragma once

#include <string>

namespace vantorals {

/// The ids under which the game's achievements and leaderboards are registered with the social
/// service and Game Center: one for the phone and one for the tablet. An achievement is named by its
/// description ("Beginner Collector"), a leaderboard by its civilization or "Total"; the id is
/// "vantorals." + device + ("phone" or "tablet") + ".achievement." or ".leaderboard." + the name in
/// lower case with spaces and dashes as underscores ("vantorals.tablet.achievement.beginner_collector").
struct SocialIds {
    std::string phone;
    std::string tablet;

    static SocialIds achievement(const std::string& description);
    static SocialIds leaderboard(const std::string& name);
};

}  // namespace vantorals
