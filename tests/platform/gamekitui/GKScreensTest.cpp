/*
 * Tests the leaderboard and achievement screens against a GameCenter whose store sits in the
 * test's own folder. The fixture installs that GameCenter, signs in as Ann and paints the host
 * view red, so a snapshot shows whether a presented screen covers it. Every report goes through
 * answer, which spins the main run loop until its callback fires, so the data is stored before any
 * screen is shown. Each screen is presented modally from presenter_, checked through its
 * navigation bar, table and footer, and dismissed before the next case; Finisher records which
 * controllers sent Done.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/gamekit/GameKit.h"
#include "platform/gamekitui/GKAchievementViewController.h"
#include "platform/gamekitui/GKLeaderboardViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/OverlayFixture.h"
#include "tests/platform/ui/SnapshotPixels.h"
#include "tests/support/TempFolder.h"

namespace platform::gamekit {
namespace {

using testsupport::kRed;
using testsupport::pixelAt;

/// Hears the screens' Done.
class Finisher : public GKLeaderboardViewControllerDelegate, public GKAchievementViewControllerDelegate {
public:
    void leaderboardViewControllerDidFinish(GKLeaderboardViewController& controller) override {
        finished.push_back(&controller);
    }
    void achievementViewControllerDidFinish(GKAchievementViewController& controller) override {
        finished.push_back(&controller);
    }
    // Controllers in the order their Done reached this delegate; the tests clear it before each
    // screen they tap.
    std::vector<ui::ViewController*> finished;
};

/// The device's Game Center over a file of the test's, signed in as "Ann", and a red screen of
/// the social library's that presents Game Center's screens.
class GKScreensTest : public testsupport::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        center_ = std::make_shared<GameCenter>((folder_.path() / "GameCenter").string());
        // TearDown installs nullptr to undo this before the base fixture tears down.
        GameCenter::install(center_);
        // The alias is set before authenticating, and authentication is awaited, so every later
        // report is made as Ann, the name the leaderboard rows show.
        center_->setAlias("Ann");
        answer([&](ErrorHandler done) { center_->authenticate(std::move(done)); });
        // This red is what middlePixel compares with kRed.
        host_->setBackgroundColor(Color{1, 0, 0, 1});
        // The presenter takes the red host as its view, so modal screens are presented over it.
        presenter_->setView(host_);
    }
    void TearDown() override {
        GameCenter::install(nullptr);
        OverlayTest::TearDown();
    }

    /// Makes one call of the Game Center and waits for its answer.
    void answer(const std::function<void(ErrorHandler)>& call) {
        // Lives on this frame; the callback below sets it and runUntil polls it.
        bool answered = false;
        call([&](const std::optional<Error>& error) {
            EXPECT_FALSE(error);
            answered = true;
        });
        // runUntil is given a limit of 10. A failed ASSERT here only returns from this helper, so
        // the calling test goes on to its own checks.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return answered; }, 10));
    }
    void reportScore(const std::string& category, std::int64_t value) {
        answer([&](ErrorHandler done) { center_->reportScore(category, value, std::move(done)); });
    }
    void reportAchievement(const std::string& identifier, double percent) {
        answer([&](ErrorHandler done) { center_->reportAchievement(identifier, percent, std::move(done)); });
    }

    /// Shows the screen as the library does and draws the window.
    void show(GKEntriesViewController* screen) {
        // Presented without animation, then drawn at once, so the checks that follow see the
        // laid-out screen.
        presenter_->presentModalViewController(screen, false);
        ui_->displayIfNeeded();
    }
    /// The colour at the middle of the screen (the presenter's red until something covers it).
    testsupport::RGBA middlePixel() {
        ui_->displayIfNeeded();
        return pixelAt(*ui_->snapshot(), 512, 600);
    }
    /// Taps the screen's Done button with a finger.
    void tapDone(GKEntriesViewController* screen) {
        ui::Button* done = nullptr;
        // Takes the last Button among the bar's direct subviews; the title check below confirms it
        // is Done.
        for (const Ref<ui::View>& view : screen->navigationBar()->subviews())
            if (auto* button = dynamic_cast<ui::Button*>(view.get())) done = button;
        ASSERT_TRUE(done);
        ASSERT_EQ("Done", done->titleForState(ui::ControlStateNormal));
        // The button's bounds in host_ coordinates, so the tap lands at its centre and reaches it
        // through hit testing, as a finger would, rather than by calling its action.
        const CGRect box = done->convertRectToView(done->bounds(), host_.get());
        tap(CGRectGetMidX(box), CGRectGetMidY(box));
    }
    std::string titleOf(GKEntriesViewController* screen) {
        return screen->navigationBar()->topItem()->title();
    }
    std::string footerOf(GKEntriesViewController* screen) {
        // An empty string means either no footer or a footer without a Label; the leaderboard
        // cases expect it whenever there are entries.
        ui::View* footer = screen->tableView()->footerViewForSection(0);
        if (!footer) return "";
        for (const Ref<ui::View>& view : footer->subviews())
            if (auto* label = dynamic_cast<ui::Label*>(view.get())) return label->text();
        if (auto* label = dynamic_cast<ui::Label*>(footer)) return label->text();
        return "";
    }

    testsupport::TempFolder folder_;
    std::shared_ptr<GameCenter> center_;
    Ref<ui::ViewController> presenter_ = makeRef<ui::ViewController>();
    Finisher finisher_;
};

// Rome gets 10, 30 and 20, so its best is 30 whatever the order; inca gets only 5. One board lists
// ranked players ("1. Ann"); no category lists one row per board with its best, inca before rome;
// an unknown board gives no rows and a footer.
TEST_F(GKScreensTest, TheLeaderboardShowsThePlayersBestScoreOfOneBoardOrOfEach) {
    reportScore("rome", 10);
    reportScore("rome", 30);
    reportScore("rome", 20);
    reportScore("inca", 5);
    const struct {
        const char* name;
        std::optional<std::string> category;
        std::string title;
        std::vector<GKEntry> entries;
    } cases[] = {
        {"one board", "rome", "rome", {{"1. Ann", "30"}}},
        {"every board", std::nullopt, "Leaderboards", {{"inca", "5"}, {"rome", "30"}}},
        {"a board without scores", "vikings", "vikings", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = makeRef<GKLeaderboardViewController>();
        // std::nullopt is the case that shows every board and the title "Leaderboards".
        screen->setCategory(c.category);
        screen->setLeaderboardDelegate(&finisher_);
        show(screen);
        EXPECT_EQ(c.title, titleOf(screen));
        EXPECT_EQ(c.entries, screen->entries());
        EXPECT_EQ(int(c.entries.size()), screen->tableView()->numberOfRowsInSection(0));
        EXPECT_EQ(c.entries.empty() ? "No scores yet" : "", footerOf(screen));
        if (!c.entries.empty()) {
            // Only the first row's cell is checked, against the first expected entry's name.
            ui::TableViewCell* cell = screen->tableView()->cellForRowAtIndexPath({0, 0});
            ASSERT_TRUE(cell);
            EXPECT_EQ(c.entries[0].name, cell->textLabel()->text());
        }
        // Dismissed each time so the next case presents a fresh screen.
        presenter_->dismissModalViewControllerAnimated(false);
    }
}

// The same screen object is shown twice: empty at first, then after two reports, so its entries
// must be read again when it appears, not once when it is built.
TEST_F(GKScreensTest, TheAchievementsShowEachWithItsProgress) {
    auto screen = makeRef<GKAchievementViewController>();
    show(screen);
    EXPECT_EQ("Achievements", titleOf(screen));
    EXPECT_TRUE(screen->entries().empty());
    EXPECT_EQ("No achievements yet", footerOf(screen));
    presenter_->dismissModalViewControllerAnimated(false);

    reportAchievement("rome.done", 100);
    reportAchievement("inca.half", 37.5);
    show(screen);
    // Sorted by identifier, with the percent written without needless decimals: 37.5 gives
    // "37.5%", 100 gives "100%".
    EXPECT_EQ((std::vector<GKEntry>{{"inca.half", "37.5%"}, {"rome.done", "100%"}}), screen->entries())
        << "read again as it appears";
    presenter_->dismissModalViewControllerAnimated(false);
}

// Done tells the delegate but leaves the screen presented; only the presenter's dismiss brings the
// red back.
TEST_F(GKScreensTest, EachScreenCoversTheLibrarysAndDoneTellsItsDelegate) {
    auto leaderboard = makeRef<GKLeaderboardViewController>();
    leaderboard->setLeaderboardDelegate(&finisher_);
    auto achievements = makeRef<GKAchievementViewController>();
    achievements->setAchievementDelegate(&finisher_);
    // Both screens go through the shared base type; each Ref converts to a raw pointer here.
    for (GKEntriesViewController* screen : std::vector<GKEntriesViewController*>{leaderboard, achievements}) {
        finisher_.finished.clear();
        EXPECT_EQ(kRed, middlePixel());
        show(screen);
        EXPECT_NE(kRed, middlePixel()) << "the screen covers the one that presented it";
        tapDone(screen);
        EXPECT_EQ(std::vector<ui::ViewController*>{screen}, finisher_.finished);
        // After Done the screen must still be the presenter's modal controller.
        EXPECT_EQ(screen, presenter_->modalViewController()) << "the delegate dismisses it, not the screen";
        presenter_->dismissModalViewControllerAnimated(false);
        EXPECT_EQ(kRed, middlePixel());
    }
}

}  // namespace
}  // namespace platform::gamekit
