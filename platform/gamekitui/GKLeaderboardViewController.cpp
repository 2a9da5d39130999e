/*
 * Builds leaderboard rows from the shared Game Center's reported scores. It keeps the highest
 * value per category, limited to the set category if there is one, and passes Done on to the
 * delegate.
 */
#include "platform/gamekitui/GKLeaderboardViewController.h"

#include <algorithm>
#include <map>

#include "platform/gamekit/GameKit.h"

namespace platform::gamekit {

std::string GKLeaderboardViewController::screenTitle() const { return category_.value_or("Leaderboards"); }

std::vector<GKEntry> GKLeaderboardViewController::loadEntries() const {
    const std::shared_ptr<GameCenter> center = GameCenter::shared();
    if (!center) return {};
    std::map<std::string, std::int64_t> best;
    for (const auto& [category, value] : center->reportedScores()) {
        if (category_ && category != *category_) continue;
        // The first score of a category is inserted; later ones only raise it. Scores a:5, a:9,
        // b:3 give a 9 and b 3, in category order.
        auto [found, added] = best.emplace(category, value);
        if (!added) found->second = std::max(found->second, value);
    }
    std::vector<GKEntry> entries;
    // One board: the player's row; every board: a row per board.
    for (const auto& [category, value] : best)
        entries.push_back({category_ ? "1. " + center->alias() : category, std::to_string(value)});
    return entries;
}

void GKLeaderboardViewController::done() {
    if (delegate_) delegate_->leaderboardViewControllerDidFinish(*this);
}

}  // namespace platform::gamekit
