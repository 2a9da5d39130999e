/*
 * Fills the shared entries screen with the achievements reported to the shared Game Center, one
 * row each, and passes Done on to the delegate.
 */
#include "platform/gamekitui/GKAchievementViewController.h"

#include "platform/foundation/Format.h"
#include "platform/gamekit/GameKit.h"

namespace platform::gamekit {

std::vector<GKEntry> GKAchievementViewController::loadEntries() const {
    const std::shared_ptr<GameCenter> center = GameCenter::shared();
    // With no shared center there are no rows, so the footer shows the empty text.
    if (!center) return {};
    std::vector<GKEntry> entries;
    for (const auto& [identifier, percent] : center->reportedAchievements())
        entries.push_back({identifier, format("%g%%", percent)});
    return entries;
}

void GKAchievementViewController::done() {
    if (delegate_) delegate_->achievementViewControllerDidFinish(*this);
}

}  // namespace platform::gamekit
