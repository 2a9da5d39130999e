/*
 * Tests that the bridge shows Game Center's leaderboard and achievement screens modally over the
 * game's interface, one at a time, and lets go of each once its Done button is pressed. The
 * fixture puts the interface's view in a visible window and makes the interface the session's
 * root. shown() reads whichever Game Center screen the interface presents, and pressDone() taps
 * Done and runs the loop past the slide-out. A table of cases checks that no screen appears when
 * support is off, when no root is set or when the interface already presents another screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "Quillet/core/scores/CCGameCenterBridge.h"
#include "platform/ui/Window.h"
#include "tests/Quillet/core/scores/ScoresFixture.h"

namespace quillet::testing {
namespace {

using platform::gamekit::GKEntriesViewController;

/// The library's interface shown in its window, as the controller Game Center's screens go over.
class CCGameCenterViewsTest : public ScoresFixture {
protected:
    // The root is what the bridge presents over, and support is switched on so that displays are
    // not refused.
    CCGameCenterViewsTest() {
        enableGameCenter();
        window_->makeKeyAndVisible();
        window_->addSubview(interface_->view());
        session_scores_.root = interface_.get();
    }
    // session_scores_ belongs to the base fixture and outlives interface_, so its raw root pointer
    // is cleared before interface_ is released.
    ~CCGameCenterViewsTest() override { session_scores_.root = nullptr; }

    /// The screen of Game Center's over the interface, or nullptr.
    GKEntriesViewController* shown() const {
        return dynamic_cast<GKEntriesViewController*>(interface_->modalViewController());
    }
    /// Presses the screen's Done and lets it slide away.
    void pressDone(GKEntriesViewController* screen) {
        // The Done button is the right button of the top navigation item. The extra tenth of a
        // second lets the end of the modal transition be processed before the test checks the
        // screen is gone.
        screen->navigationBar()->topItem()->rightBarButtonItem()->press();
        runFor(platform::ui::ViewController::kModalTransitionDuration + 0.1);
    }

    platform::Ref<platform::ui::Window> window_ = platform::makeRef<platform::ui::Window>();
    platform::Ref<platform::ui::ViewController> interface_ =
        platform::makeRef<platform::ui::ViewController>();
};

TEST_F(CCGameCenterViewsTest, AScreenShowsOverTheInterfaceOneAtATimeUntilDone) {
    bridge_.displayGKLeaderboardViewControllerWithCategory("rome");
    // Held here, to see it leave the screen once the bridge lets go.
    const platform::Ref<platform::gamekit::GKLeaderboardViewController> leaderboard(
        bridge_.leaderboardViewController());
    ASSERT_TRUE(leaderboard);
    EXPECT_EQ(leaderboard.get(), shown());
    EXPECT_EQ("rome", leaderboard->category());

    bridge_.displayGKLeaderboardViewControllerWithCategory("inca");
    bridge_.displayGKAchievementViewController();
    // Both later requests are dropped, not held back: after Done no screen appears, and the
    // achievements screen is never created.
    EXPECT_EQ(leaderboard.get(), shown()) << "one screen at a time";
    EXPECT_FALSE(bridge_.achievementViewController());

    pressDone(leaderboard);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(bridge_.leaderboardViewController());
    EXPECT_FALSE(leaderboard->view()->window()) << "gone from the screen";

    bridge_.displayGKAchievementViewController();
    auto* achievements = bridge_.achievementViewController();
    ASSERT_TRUE(achievements);
    EXPECT_EQ(achievements, shown());
    pressDone(achievements);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(bridge_.achievementViewController());

    // With no category, the screen carries the title "Leaderboards".
    bridge_.displayGKLeaderboardViewControllerWithCategory(std::nullopt);
    ASSERT_TRUE(shown()) << "and again once the last one is done";
    EXPECT_EQ("Leaderboards", shown()->navigationBar()->topItem()->title());
}

TEST_F(CCGameCenterViewsTest, NothingShowsWithSupportOffWithoutTheInterfaceOrOverAnotherScreen) {
    const struct {
        const char* name;
        bool support;
        bool interfaceShown;
        bool otherScreen;
    } cases[] = {
        {"support off", false, true, false},
        {"the interface closed", true, false, false},
        {"the interface presents a screen", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three conditions are set afresh in each case, since the cases share one fixture.
        session_scores_.settings[5] = platform::Value(c.support ? "YES" : "NO");
        session_scores_.root = c.interfaceShown ? interface_.get() : nullptr;
        auto other = platform::makeRef<platform::ui::ViewController>();
        if (c.otherScreen) interface_->presentModalViewController(other, false);
        bridge_.displayGKLeaderboardViewControllerWithCategory("rome");
        bridge_.displayGKAchievementViewController();
        EXPECT_FALSE(bridge_.leaderboardViewController());
        EXPECT_FALSE(bridge_.achievementViewController());
        EXPECT_EQ(c.otherScreen ? other.get() : nullptr, interface_->modalViewController());
        // The other screen is taken down without animation, so the next case starts with nothing
        // presented.
        if (c.otherScreen) interface_->dismissModalViewControllerAnimated(false);
    }
}

}  // namespace
}  // namespace quillet::testing
