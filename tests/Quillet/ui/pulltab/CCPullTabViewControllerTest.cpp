/*
 * Tests the pull tab controller built directly by the fixture, with real finger taps and a manual
 * clock advanced by run. Offsets are compared as strings of points. State 1 is closed, 3 expanded,
 * 2 the banner (used when two-stage mode is off), and 0 deactivated. The tests cover sliding out
 * of each edge, the banner's five-second rotation, deactivation timing, reset, a position skin
 * missing a frame, rotation to portrait, double presses and tab images.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/foundation/GeometryStrings.h"
#include "tests/Quillet/ui/pulltab/PullTabFixture.h"
#include "tests/support/LogCapture.h"

namespace pulltabtest {
namespace {

using platform::CGPoint;
using quillet::CCPullTabViewController;

// Adding 0.0f turns a negative zero into positive zero, so the strings read "{0, 25}" rather than
// "{-0, 25}".
std::string pointString(CGPoint p) { return platform::NSStringFromCGPoint({p.x + 0.0f, p.y + 0.0f}); }

/// How far the tab view stands from its rest place.
std::string moved(const quillet::CCSkinnedView* view) {
    return pointString({view->transform().tx, view->transform().ty});
}

TEST_F(PullTabTest, ATapBesideTheTabReachesTheGameAndATapOnItExpandsIt) {
    CCPullTabViewController& tab = open();
    ASSERT_EQ(tab.state(), 1);
    // The closed tab stands out by the handle's 25-point height.
    EXPECT_EQ(moved(tab.landscapePullTabView()), "{0, -25}");
    EXPECT_TRUE(tab.portraitPullTabView()->isHidden());

    tap({384, 512});
    EXPECT_EQ(game_->began, 1) << "the middle of the screen is the game's";
    // Point 50, 12 is on the news tab, so the touch goes to the tab and the game's count stays at
    // one.
    tap(tabPoint(50, 12));
    EXPECT_EQ(game_->began, 1);
    EXPECT_EQ(tab.state(), 3);
    EXPECT_EQ(pointString(tab.offset()), "{0, 320}")
        << "a bottom tab in landscape slides along the short side";
    run(1);
    EXPECT_EQ(moved(tab.landscapePullTabView()), "{0, -320}");
    EXPECT_EQ(shownPage(), std::string(kBase) + "inbox.cuid?inTabbedView=1");
    EXPECT_EQ(tab.primaryViewController()->view()->superview(), tab.landscapePullTabView());
    EXPECT_EQ(tab.primaryViewController()->view()->transform().ty, 0.9f * 16.000004f);

    // Pressing the selected tab again closes the tab.
    tap(tabPoint(50, 12));
    EXPECT_EQ(tab.state(), 1) << "the open tab's own page of one entry closes it";
    run(1);
    EXPECT_FALSE(tab.selectedTabId()) << "a contract forgets the selected tab";
}

TEST_F(PullTabTest, StatesSlideTheTabViewsOutOfEachEdge) {
    struct Case {
        int edge;
        std::string closed, expanded;
    };
    const Case cases[] = {{0, "{0, 25}", "{0, 320}"},
                          {1, "{25, 0}", "{354, 0}"},
                          {2, "{0, -25}", "{0, -320}"},
                          {3, "{-25, 0}", "{-354, 0}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("edge " + std::to_string(c.edge));
        CCPullTabViewController& tab = open(c.edge);
        EXPECT_EQ(pointString(tab.offset()), c.closed);
        tab.changeState();
        EXPECT_EQ(tab.state(), 3);
        EXPECT_EQ(pointString(tab.offset()), c.expanded);
        run(1);
        const platform::CGAffineTransform t = tab.landscapePullTabView()->transform();
        // Once the slide ends, the view's translation is the negated offset on every edge.
        EXPECT_EQ(pointString({-t.tx, -t.ty}), c.expanded);
        tab.changeState();
        EXPECT_EQ(pointString(tab.offset()), c.closed);
        // Deactivating without animation clears the tab before the next case opens another.
        tab.deactivateWithAnimation(false);
    }
}

TEST_F(PullTabTest, TheBannerMovesOnEveryFiveSecondsOfTheClockAndWraps) {
    // With two-stage mode off, a tap opens the banner state instead of expanding.
    CCPullTabViewController& tab = open(0, 1, false);
    tap(tabPoint(50, 12));
    ASSERT_EQ(tab.state(), 2);
    EXPECT_EQ(pointString(tab.offset()), "{0, 84}") << "no row is ready for display yet";
    run(0.2);
    ASSERT_NE(tab.primaryViewController(), nullptr);
    std::vector<int> rows;
    // The fixture serves three rows, so sampling just before and just after each five-second mark
    // gives 0→1, 1→2, 2→0 (wrapping), 0→1.
    for (int i = 0; i < 4; ++i) {
        run(4.7);
        rows.push_back(tab.currentBannerRow());
        run(0.3);
        rows.push_back(tab.currentBannerRow());
    }
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1}));

    tap(tabPoint(50, 12));
    EXPECT_EQ(tab.state(), 1);
    EXPECT_EQ(tab.currentBannerRow(), 0);
    run(20);
    // After closing, the row stays 0 through another 20 seconds.
    EXPECT_EQ(tab.currentBannerRow(), 0) << "the rotation ends with the banner";
}

TEST_F(PullTabTest, DeactivationSlidesAwayForAFewHundredthsThenTellsTheDelegateOnce) {
    CCPullTabViewController& tab = open();
    // An animated deactivation sets state 0 at once, but the view stays and the delegate waits.
    tab.deactivateWithAnimation(true);
    EXPECT_EQ(tab.state(), 0);
    run(0.1);
    EXPECT_EQ(delegate_.deactivated, 0);
    EXPECT_EQ(ui_->subviews().size(), 1u);
    tab.deactivateWithAnimation(true);
    run(0.1);
    EXPECT_EQ(delegate_.deactivated, 1);
    EXPECT_TRUE(ui_->subviews().empty()) << "nothing is left behind";
    // Later calls, animated or not, must not tell the delegate again.
    tab.deactivateWithAnimation(false);
    run(1);
    EXPECT_EQ(delegate_.deactivated, 1);
}

TEST_F(PullTabTest, ResetSlidesBackToClosed) {
    CCPullTabViewController& tab = open(1, 3);
    EXPECT_EQ(tab.state(), 3);
    tab.resetQuilletPullTabState();
    EXPECT_EQ(tab.state(), 1);
    // A reset from expanded gives the same closed offset that edge 1 opens with.
    EXPECT_EQ(pointString(tab.offset()), "{25, 0}");
}

TEST_F(PullTabTest, APositionSkinWithoutTheOrientationsFrameShowsNoTab) {
    quillet::CCPullTabLayout missing = layout(0, 1);
    missing.overlayPosition =
        *quillet::JSONValue(R"({"iPadFrames":[{"id":"portrait","x":0,"y":0,"w":9,"h":9}]})");
    testsupport::LogCapture log;
    // Orientation 3 needs the "landscapeleft" frame, so the tab is not shown and the errors are
    // logged in this order.
    CCPullTabViewController& tab = open(missing);
    EXPECT_EQ(tab.visibleTabView(), nullptr);
    EXPECT_EQ(tab.state(), 0);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "Quillet Error: the Quillet tab overlay position has no \"landscapeleft\" frame",
                  "Quillet Error: Failed to find Quillet tab overlay data in theme"}));
    tap({384, 700});
    // With no tab shown, the tap reaches the game.
    EXPECT_EQ(game_->began, 1);
}

TEST_F(PullTabTest, ARotationHidesTheTabAndPlacesItAfreshAtTheNewOrientationsDistance) {
    CCPullTabViewController& tab = open(0, 3);
    ASSERT_EQ(pointString(tab.offset()), "{0, 320}");
    auto& center = platform::NotificationCenter::defaultCenter();
    center.postNotification(quillet::kOrientationWillChangeNotification, &session(), platform::Value());
    // The will-change notice hides the whole tab until the did-change notice places it again.
    EXPECT_TRUE(tab.view()->isHidden());
    session().setCurrentDeviceOrientation(1);
    center.postNotification(quillet::kOrientationDidChangeNotification, &session(), platform::Value());
    EXPECT_FALSE(tab.view()->isHidden());
    EXPECT_TRUE(tab.landscapePullTabView()->isHidden());
    EXPECT_FALSE(tab.portraitPullTabView()->isHidden());
    // Portrait expands by 354, against 320 in landscape, and the page moves into the portrait
    // view.
    EXPECT_EQ(pointString(tab.offset()), "{0, 354}") << "a bottom tab in portrait slides along the long side";
    EXPECT_EQ(moved(tab.portraitPullTabView()), "{0, -354}");
    EXPECT_EQ(tab.primaryViewController()->view()->superview(), tab.portraitPullTabView());
    EXPECT_EQ(tab.primaryViewController()->view()->transform().ty, 34);
    EXPECT_EQ(tab.view()->bounds().size, (platform::CGSize{768, 1024}));
}

TEST_F(PullTabTest, TwoQuickTabPressesOpenOnePage) {
    CCPullTabViewController& tab = open(0, 3);
    ASSERT_EQ(shownPage(), std::string(kBase) + "inbox.cuid?inTabbedView=1");
    tap(tabPoint(150, 12));
    // The quick second press does not win: the profile page shows and the history holds one entry.
    tap(tabPoint(50, 12));
    run(1);
    EXPECT_EQ(tab.state(), 3);
    EXPECT_EQ(tab.selectedTabId(), "profiletab");
    EXPECT_EQ(shownPage(), std::string(kBase) + "profile.cuid?inTabbedView=1");
    EXPECT_EQ(tab.urlHistoryCount(), 1);
}

TEST_F(PullTabTest, TheSelectedTabShowsItsExpandImageOnlyWhileClosed) {
    CCPullTabViewController& tab = open();
    quillet::CCSkinnedViewDelegate* views = tab.landscapePullTabView()->delegate();
    const platform::Value item = *quillet::JSONValue(
        R"({"image":"images/news.png","expandimage":"images/news_expand.png","contractimage":"images/news_contract.png"})");
    // The selected news tab shows its expand image while closed, an unselected tab its plain
    // image, and after expanding the selected tab shows its contract image.
    EXPECT_EQ(views->normalImageForTabOrButton(item, "newstab"), "images/news_expand.png");
    EXPECT_EQ(views->normalImageForTabOrButton(item, "profiletab"), "images/news.png");
    tab.changeState();
    EXPECT_EQ(views->normalImageForTabOrButton(item, "newstab"), "images/news_contract.png");
}

}  // namespace
}  // namespace pulltabtest
