/*
 * Tests the tablet host CCPadTabController through the TabletTest fixture. It covers the host's
 * frame per orientation, bar badges, popovers opening at tabs, tab fallbacks, history and back
 * navigation, taps outside popovers, picture upload, the social network calls, push notices,
 * rotation and sliding the bar out. Most tests open() the host on the profile page, then drive it
 * with taps at barPoint/inWindow positions or with direct calls. They run() the loop so delayed
 * work lands, and check popovers(), topPage() and the fetch queue and calls that navSession_
 * records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/GeometryStrings.h"
#include "tests/Quillet/ui/tablet/TabletFixture.h"
#include "tests/support/RoundedGeometry.h"

namespace tablettest {
namespace {

using platform::CGPointMake;
using platform::NSStringFromCGRect;
using quillet::CCPadTabController;
using testsupport::RGBA;
using testsupport::roundedRect;

TEST_F(TabletTest, WithoutAPageTheHostIsTheBarAtTheOrientationsPlace) {
    struct Case {
        int orientation;
        bool full;
        std::string frame;
    };
    // Full and basic bars share an origin side but differ in width, 626 against 353, in
    // orientations 3 and 4.
    const std::vector<Case> cases{
        {3, true, "{{142, 0}, {626, 92}}"}, {3, false, "{{415, 0}, {353, 92}}"},
        {4, true, "{{0, 932}, {626, 92}}"}, {4, false, "{{0, 932}, {353, 92}}"},
        {1, true, "{{0, 0}, {92, 626}}"},   {2, true, "{{676, 398}, {92, 626}}"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.orientation) + (test.full ? " full" : " basic"));
        session().setCurrentDeviceOrientation(test.orientation);
        session().loginHandler().setIsFirstUiActivationToday(false);
        // Opened with no page, so the host is only the bar.
        CCPadTabController& host = open(std::nullopt);
        // Basic navigation is what narrows the bar in the "basic" cases.
        if (!test.full) host.activateBasicNavUiWithTab(false);
        // The transform is applied before reading the frame, which is compared in window
        // coordinates.
        host.view()->setTransform(session().workaroundTransformForCurrentDeviceOrientation());
        host.updateMainViewShouldIntercept(false, false);
        EXPECT_EQ(roundedRect(host.view()->frame()), test.frame);
        // The tap catcher covers the whole host view.
        EXPECT_EQ(host.tapCatcher()->frame(), host.view()->bounds());
        host.removeFromWindow();
    }
}

TEST_F(TabletTest, TheBarShowsTheBadgesTheLastOpeningLeftAtOnce) {
    // The bar's values as an earlier opening of the screens fetched them.
    serve("globalnav.cuid")->_mainDataDictionary = platform::Value::Dictionary{
        {"uidata", platform::Value::Dictionary{{"type", "padnav_left"}, {"profiletab", "3"}}}};
    // The description stored above must reach the bar as its element at open, with no new fetch.
    CCPadTabController& host = open();
    ASSERT_TRUE(host.leftBarView());
    EXPECT_EQ(host.leftBarView()->uiElement()["profiletab"].stringValue(), "3");
}

TEST_F(TabletTest, TheFirstPageOpensInAPopoverPointingAtItsTabOverTheDarkenedGame) {
    CCPadTabController& host = open();
    ASSERT_EQ(host.popovers().count(), 1);
    EXPECT_EQ(topPage(), std::string(kBase) + "profile.cuid");
    platform::ui::PopoverController* popover = host.popovers().top();
    EXPECT_EQ(popover->popoverArrowDirection(), platform::ui::PopoverArrowDirectionLeft);
    // The tab is 92 wide at y 100 to 180: the anchor is 5 narrower.
    EXPECT_EQ(NSStringFromCGRect(host.popovers().record(0).startRect), "{{0, 100}, {87, 80}}");
    // The popover starts at the anchor's right edge.
    EXPECT_FLOAT_EQ(popover->frameView()->frame().origin.x, 87);
    // The game is told once that a popover is up.
    EXPECT_EQ(game_.popovers, std::vector<bool>{true});
    EXPECT_TRUE(host.isBackButtonDisabled());
    // The bar is red at the left edge; the game beside the popover shows through 30 % black.
    EXPECT_EQ(shownAtScreen(CGPointMake(40, 50)), (RGBA{255, 0, 0, 255}));
    // 30 % of 255 is 76.5, read back as 76 after rounding in the drawing.
    EXPECT_EQ(shownAtScreen(CGPointMake(900, 700)).a, 76);
}

TEST_F(TabletTest, TabsFallBackToProfileThenSplashThenTheSelectedTab) {
    CCPadTabController& host = open(std::nullopt);
    // A tab the bar lacks opens on the profile tab.
    host.pushView(serve("x.cuid").get(), std::string("nosuchtab"), 0, false);
    EXPECT_EQ(host.leftBarView()->depressedButton(), "profiletab");
    EXPECT_EQ(NSStringFromCGRect(host.popovers().record(0).startRect), "{{0, 100}, {87, 80}}");
    // Cleared between pushes, so record(0) is always the newest popover.
    host.clearAllPopoversAndTellClient(true);
    // No tab and no selection: no item to point at; the page stands beside the bar, clear of it.
    host.pushView(serve("y.cuid").get(), std::nullopt, 0, false);
    // With no tab to anchor to, the anchor is a 1 by 1 rect at x 91, the bar's right edge.
    EXPECT_EQ(NSStringFromCGRect(host.popovers().record(0).startRect), "{{91, 0}, {1, 1}}");
    host.clearAllPopoversAndTellClient(true);
    // In basic navigation the splash tab takes every page.
    host.activateBasicNavUiWithTab(false);
    host.pushView(serve("z.cuid").get(), std::string("nosuchtab"), 0, false);
    // Even an unknown tab goes to the splash tab in basic navigation.
    EXPECT_EQ(host.leftBarView()->depressedButton(), "splashtab");
}

TEST_F(TabletTest, TwoQuickPressesOfATabOpenOnePageAndTheBackBarShowsFromTheSecond) {
    CCPadTabController& host = open();
    tap(barPoint(40, 240));
    // The second tap comes before any run(), while the first page is still on its way.
    tap(barPoint(40, 240));
    run(0.5);
    EXPECT_EQ(host.selectedTabId(), "leaderboardtab");
    EXPECT_EQ(host.popovers().count(), 1);
    // Two taps, yet one history entry and one popover.
    EXPECT_EQ(host.urlHistoryCount(), 1);
    EXPECT_EQ(topPage(), std::string(kBase) + "leaderboard.cuid");

    // A second page replaces the first in the same popover, with the back bar.
    platform::ui::PopoverController* popover = host.popovers().top();
    // The new page reuses the open popover rather than stacking a second one.
    host.pushView(serve("second.cuid").get(), std::nullopt, 1, false);
    EXPECT_EQ(host.popovers().top(), popover);
    EXPECT_EQ(host.urlHistoryCount(), 2);
    // The page's back bar opens the first page again in that popover.
    host.genericTableViewControllerGotBackNav();
    run(0.5);
    EXPECT_EQ(topPage(), std::string(kBase) + "leaderboard.cuid");
    EXPECT_EQ(host.urlHistoryCount(), 1);
    // The game was never deactivated by the back navigation.
    EXPECT_EQ(game_.deactivated, 0);
}

TEST_F(TabletTest, ATapOnTheBarAreaClosesThePopoverAndPressesTheTabInOneTap) {
    CCPadTabController& host = open();
    // This tap closes the profile popover and opens challenges in the same tap.
    tap(barPoint(40, 340));
    run(0.5);
    EXPECT_EQ(host.selectedTabId(), "challengestab");
    EXPECT_EQ(topPage(), std::string(kBase) + "challenges.cuid");
    EXPECT_EQ(host.popovers().count(), 1);

    // Away from the bar and the popover, everything closes and the host shrinks to the bar.
    tap(inWindow(CGPointMake(960, 700)));
    run(0.5);
    EXPECT_TRUE(host.popovers().empty());
    EXPECT_EQ(game_.popovers, (std::vector<bool>{true, false}));
    // The same frame as the full bar with no page in the first test.
    EXPECT_EQ(roundedRect(host.view()->frame()), "{{142, 0}, {626, 92}}");
}

TEST_F(TabletTest, ATapOnTheLowerPopoverClosesTheOneAboveIt) {
    CCPadTabController& host = open();
    quillet::CCGenericTableViewController* page = host.currentDisplayedGenericTableViewController();
    ASSERT_TRUE(page);
    // The picker points at the page's first row; it has no source here, so it cancels itself once
    // it has shown.
    host.initiateImagePickerWithType(0, std::string(kBase) + "upload.cuid",
                                     platform::CGRectMake(0, 0, 320, 50), page->view());
    // Long enough for the picker to show, shorter than its self-cancel.
    run(0.1);
    ASSERT_EQ(host.popovers().count(), 2);
    const platform::CGRect lower = host.popovers().record(0).popover->frameView()->frame();
    const platform::CGRect upper = host.popovers().record(1).popover->frameView()->frame();
    // Inside the lower page, left of the picker.
    const platform::CGPoint onLower = CGPointMake(lower.origin.x + 50, platform::CGRectGetMidY(lower));
    // The tap must land only on the lower popover, or it would test the picker instead.
    ASSERT_FALSE(platform::CGRectContainsPoint(upper, onLower)) << NSStringFromCGRect(upper);

    tap(inWindow(onLower));
    ASSERT_EQ(host.popovers().count(), 1);
    // The lower page stays, unchanged, under the closed picker.
    EXPECT_EQ(host.currentDisplayedGenericTableViewController(), page);
    // The picker's late cancel leaves the page, now on top.
    run(0.5);
    ASSERT_EQ(host.popovers().count(), 1);
    EXPECT_EQ(topPage(), std::string(kBase) + "profile.cuid");
    EXPECT_EQ(game_.deactivated, 0);
}

TEST_F(TabletTest, APickedPictureGoesUpAndItsAnswerTakesThePagesPlaceAsThePickerCloses) {
    CCPadTabController& host = open();
    const std::string upload = std::string(kBase) + "upload.cuid";
    serve("upload.cuid");
    // The first pass picks nothing and the second picks a 30 by 20 picture.
    for (const bool withPicture : {false, true}) {
        SCOPED_TRACE(withPicture ? "a picture" : "none");
        host.initiateImagePickerWithType(0, upload, platform::CGRectMake(0, 0, 320, 50),
                                         host.currentDisplayedGenericTableViewController()->view());
        ASSERT_EQ(host.popovers().count(), 2);
        auto* picker = dynamic_cast<platform::ui::ImagePickerController*>(
            host.popovers().record(1).popover->contentViewController());
        ASSERT_NE(picker, nullptr);
        // The raster is only moved into an image in the picture pass.
        platform::ImageRaster raster;
        EXPECT_TRUE(raster.allocate(30, 20));
        const platform::ui::PickedMedia media{
            nullptr, withPicture ? platform::Ref<platform::ui::Image>(platform::ui::Image::imageWithCGImage(
                                       platform::Image::imageWithRaster(std::move(raster))))
                                 : nullptr};
        // Called directly on the picker's delegate, as a finished pick would.
        picker->delegate()->imagePickerControllerDidFinishPickingMedia(*picker, media);
        EXPECT_EQ(host.popovers().count(), 1) << "the picker closes";
        run(0.5);
    }
    // Two passes but one post: the pass without a picture sends nothing.
    ASSERT_EQ(navSession_.postPriorities.size(), 1u) << "one picture went up";
    // The upload is the queued fetch that carries post data.
    const auto post = std::find_if(navSession_.fetch.queued.begin(), navSession_.fetch.queued.end(),
                                   [](const auto& queued) { return queued.data->_postData.has_value(); });
    ASSERT_NE(post, navSession_.fetch.queued.end());
    EXPECT_EQ(post->url, upload);
    EXPECT_EQ(post->data->_postData->substr(0, 2), "\xFF\xD8") << "a JPEG";
    // The server's answer replaces the page in its own popover.
    EXPECT_EQ(topPage(), upload);
    EXPECT_EQ(host.popovers().count(), 1) << "in the page's own popover";
}

/// The session's social network half, recording the prompts the host starts.
class RecordingFacebook : public quillet::CCSessionFacebook {
public:
    void facebookDisplayLoginDialogForMode(int mode,
                                           const std::optional<platform::Value::Dictionary>& info) override {
        // An absent info is recorded as a null Value, which the login check expects.
        prompts.emplace_back(mode, info ? platform::Value(*info) : platform::Value());
    }
    void facebookLogout(bool refresh, bool clientOnly) override { logouts.emplace_back(refresh, clientOnly); }
    void facebookSyncClientTokenWithServerToken(const std::optional<std::string>&) override {}
    std::vector<std::pair<int, platform::Value>> prompts;
    std::vector<std::pair<bool, bool>> logouts;
};

TEST_F(TabletTest, TheSocialNetworkLinksReachTheSessionAndItsPageChangesOpenInTheTopPopover) {
    RecordingFacebook facebook;
    session().setFacebook(&facebook);
    CCPadTabController& host = open();
    host.initiateFacebookLogin();
    const platform::Value::Dictionary publish{{"publishinfo", platform::Value("{}")}};
    host.initiateFacebookPublish(publish);
    host.initiateFacebookLogout();
    ASSERT_EQ(facebook.prompts.size(), 2u);
    EXPECT_EQ(facebook.prompts[0].first, 1);
    EXPECT_TRUE(facebook.prompts[0].second.isNull());
    EXPECT_EQ(facebook.prompts[1].first, 2);
    EXPECT_EQ(facebook.prompts[1].second, platform::Value(publish));
    EXPECT_EQ(facebook.logouts, (std::vector<std::pair<bool, bool>>{{true, false}}));
    // Cleared before the local recorder goes out of scope.
    session().setFacebook(nullptr);

    // The signed-in user's settings page is fetched and shown in place of the profile.
    const std::string settings = std::string(kBase) + "facebook_settings.cuid?facebookID=1000";
    // Emptied so that front() is the settings fetch.
    navSession_.fetch.queued.clear();
    host.facebookUserLogin(settings);
    run(0.5);
    ASSERT_EQ(host.popovers().count(), 1);
    EXPECT_EQ(topPage(), settings);
    ASSERT_FALSE(navSession_.fetch.queued.empty());
    EXPECT_EQ(navSession_.fetch.queued.front().url, settings);
    // A refresh drops the shown page's cached copy and shows it again.
    navSession_.calls.clear();
    host.facebookSessionRequiredPageRefresh();
    run(0.5);
    EXPECT_EQ(host.popovers().count(), 1);
    EXPECT_EQ(topPage(), settings);
    // Exactly one drop of the shown page's cached copy.
    EXPECT_EQ(std::count(navSession_.calls.begin(), navSession_.calls.end(), "drop " + settings), 1);
    // No URL: nothing changes.
    host.facebookSessionRequiredPageRefreshWithUrl("");
    EXPECT_EQ(topPage(), settings);
}

TEST_F(TabletTest, ThePushNoticeOpensTheChallengesPageOnlyWhenAnsweredOK) {
    CCPadTabController& host = open(std::nullopt);
    // Button 0 must open nothing and button 1 must open the page; both passes reuse the same host.
    for (const auto& [button, opens] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}}) {
        host.displayIncomingPushNotice("A challenge", std::string(kBase) + "challenges.cuid", "ignored");
        ASSERT_NE(host.pushNoticeAlert(), nullptr);
        EXPECT_EQ(host.pushNoticeAlert()->buttonTitleAtIndex(button), button ? "OK" : "Cancel");
        host.pushNoticeAlert()->delegate()->alertViewClickedButtonAtIndex(*host.pushNoticeAlert(), button);
        // After Cancel no popover is open, so topPage() is "".
        EXPECT_EQ(host.popovers().count(), opens ? 1 : 0);
        EXPECT_EQ(topPage(), opens ? std::string(kBase) + "challenges.cuid" : "");
    }
    // The OK pass presses the challenges tab.
    EXPECT_EQ(host.leftBarView()->depressedButton(), "challengestab");
}

TEST_F(TabletTest, ATurnClosesThePageAndOpensItAgainATenthOfASecondLaterAtItsTab) {
    CCPadTabController& host = open();
    tap(barPoint(40, 240));
    run(0.5);
    int recreated = 0;
    // This test is the observer, so the removeObserver(this) at the end drops only this callback.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, std::string(CCPadTabController::kPopoverRecreatedNotification), nullptr,
        [&](const platform::Notification&) { ++recreated; });

    host.willRotateToInterfaceOrientation(4, 0.3);
    // Popovers close as soon as the turn starts.
    EXPECT_TRUE(host.popovers().empty());
    // Set before didRotate, so the host picks up the new orientation's transform.
    session().setCurrentDeviceOrientation(4);
    host.didRotateFromInterfaceOrientation(3);
    EXPECT_EQ(host.view()->transform(), session().workaroundTransformForCurrentDeviceOrientation());
    // Bar presses wait for the page.
    tap(barPoint(40, 340));
    run(0.09);
    // At 0.09 seconds the page is still closed.
    EXPECT_TRUE(host.popovers().empty());
    run(0.02);
    ASSERT_EQ(host.popovers().count(), 1);
    // The reopened page is the one shown before the turn, not the tab pressed during it.
    EXPECT_EQ(topPage(), std::string(kBase) + "leaderboard.cuid");
    // The anchor sits at y 200, the leaderboard tab's place.
    EXPECT_EQ(NSStringFromCGRect(host.popovers().record(0).startRect), "{{0, 200}, {87, 80}}");
    run(1);
    // One recreation for one turn, with history still one page.
    EXPECT_EQ(recreated, 1);
    EXPECT_EQ(host.urlHistoryCount(), 1);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(TabletTest, TheCloseButtonSlidesTheBarOutAndTheSlideReportsOnce) {
    CCPadTabController& host = open();
    int out = 0;
    // true means the slide started; the callback must run once after it ends.
    EXPECT_TRUE(host.animatePadBarOutOfView([&] { ++out; }));
    run(1);
    EXPECT_EQ(out, 1);
    // Moved left by more than 91, which is the bar's 92 width less one.
    EXPECT_LT(host.leftBarView()->transform().tx, -91);

    auto bare = platform::makeRef<CCPadTabController>(std::nullopt, std::nullopt, true);
    // A host made directly, never opened, reports false.
    EXPECT_FALSE(bare->animatePadBarOutOfView([&] { ++out; }));
}

}  // namespace
}  // namespace tablettest
