#pragma once

#include <optional>
#include <string>

#include "platform/gamekitui/GKEntriesViewController.h"

namespace platform::gamekit {

class GKLeaderboardViewController;

class GKLeaderboardViewControllerDelegate {
public:
    /// The player is done with the screen; whoever presented it dismisses it.
    virtual void leaderboardViewControllerDidFinish(GKLeaderboardViewController& controller) = 0;

protected:
    ~GKLeaderboardViewControllerDelegate() = default;
};

/// Game Center's leaderboard screen: the local player's best score on one leaderboard (its
/// category), or on each leaderboard the player has a score on when no category is set. This
/// device's Game Center keeps no other players' scores, and no sort order of its boards: the
/// highest score counts as the best.
class GKLeaderboardViewController : public GKEntriesViewController {
public:
    const std::optional<std::string>& category() const { return category_; }
    void setCategory(std::optional<std::string> category) { category_ = std::move(category); }
    /// Not retained.
    GKLeaderboardViewControllerDelegate* leaderboardDelegate() const { return delegate_; }
    void setLeaderboardDelegate(GKLeaderboardViewControllerDelegate* delegate) { delegate_ = delegate; }

protected:
    ~GKLeaderboardViewController() override = default;

    std::string screenTitle() const override;
    std::string emptyText() const override { return "No scores yet"; }
    std::vector<GKEntry> loadEntries() const override;
    void done() override;

private:
    std::optional<std::string> category_;
    GKLeaderboardViewControllerDelegate* delegate_ = nullptr;
};

}  // namespace platform::gamekit
