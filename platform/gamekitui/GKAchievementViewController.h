#pragma once

#include "platform/gamekitui/GKEntriesViewController.h"

namespace platform::gamekit {

class GKAchievementViewController;

class GKAchievementViewControllerDelegate {
public:
    /// The player is done with the screen; whoever presented it dismisses it.
    virtual void achievementViewControllerDidFinish(GKAchievementViewController& controller) = 0;

protected:
    ~GKAchievementViewControllerDelegate() = default;
};

/// Game Center's achievement screen: each achievement the local player has progress on, with its
/// percentage, in the order of their identifiers.
class GKAchievementViewController : public GKEntriesViewController {
public:
    /// Not retained.
    GKAchievementViewControllerDelegate* achievementDelegate() const { return delegate_; }
    void setAchievementDelegate(GKAchievementViewControllerDelegate* delegate) { delegate_ = delegate; }

protected:
    ~GKAchievementViewController() override = default;

    std::string screenTitle() const override { return "Achievements"; }
    std::string emptyText() const override { return "No achievements yet"; }
    std::vector<GKEntry> loadEntries() const override;
    void done() override;

private:
    GKAchievementViewControllerDelegate* delegate_ = nullptr;
};

}  // namespace platform::gamekit
