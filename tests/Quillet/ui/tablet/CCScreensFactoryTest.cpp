#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Quillet/core/scores/CCSessionScores.h"
#include "Quillet/core/session/CCSessionScreens.h"
#include "Quillet/ui/dialogs/CCModalPopupController.h"
#include "Quillet/ui/screens/CCPadTabHost.h"
#include "Quillet/ui/screens/CCScreensFactory.h"
#include "Quillet/ui/skinned/CCSkinnedView.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "tests/Quillet/ui/tablet/TabletFixture.h"

namespace tablettest {
namespace {

using platform::CGPointMake;
using quillet::CCPadTabController;

/// The session with the real screens plugged in, over the test theme, its service unreachable.
class ScreensTest : public TabletTest {
protected:
    ScreensTest() {
        quillet::CCPrivateSession::releaseSharedInstance();
        quillet::CCPrivateSession::setServiceBaseURL("http://127.0.0.1:9/quillet/");
        session().setCurrentDeviceOrientation(3);
        session().setThemeStore(quillet::CCTheming::sharedInstance());
        session().sessionActivatedWithAppID("app", &game_, 1.0, "tablet", "secret");
        session().loginHandler().setIsFirstUiActivationToday(false);
        screens_ = std::make_unique<quillet::CCSessionScreens>(session(), factory_, theme_);
    }
    ~ScreensTest() override {
        screens_.reset();
        // The scores session holds the session, and with it the post queue whose file writer must
        // end before the process does.
        quillet::CCSessionScores::releaseSharedInstance();
        session().setThemeStore(nullptr);
        quillet::CCPrivateSession::setServiceBaseURL(quillet::CCPrivateSession::defaultServiceBaseURL());
    }
    /// The tablet host the session shows, or nullptr.
    CCPadTabController* shownHost() {
        for (const auto& view : ui_->subviews())
            if (auto* controller = dynamic_cast<CCPadTabController*>(view->nextResponder()))
                return controller;
        return nullptr;
    }

    /// Views of the window besides the fixture's own.
    int libraryViewCount() const {
        int count = 0;
        for (const auto& view : ui_->subviews()) count += view != hostView_ ? 1 : 0;
        return count;
    }
    /// Popups anywhere under the view.
    static void findPopups(platform::ui::View* view, std::vector<platform::ui::View*>& found) {
        if (dynamic_cast<quillet::CCModalPopupView*>(view)) found.push_back(view);
        for (const auto& child : view->subviews()) findPopups(child.get(), found);
    }

    quillet::CCScreensFactory factory_;
    quillet::CCThemingInterfaceTheme theme_;
    std::unique_ptr<quillet::CCSessionScreens> screens_;
};

TEST_F(ScreensTest, TheGameOpensTheInterfaceAndItsCloseButtonSlidesTheBarOutAndEmptiesTheWindow) {
    session().interface().activateQuilletUIOnTabId(std::string("profiletab"));
    run(0.5);
    host_ = shownHost();
    CCPadTabController* host = host_.get();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->popovers().count(), 1);
    EXPECT_EQ(game_.popovers, std::vector<bool>{true});
    // The social network's page changes go to the host while it shows.
    EXPECT_EQ(session().facebookDelegate(), static_cast<quillet::CCFacebookDelegate*>(host));
    // The bar at the left, red.
    EXPECT_EQ(shownAtScreen(CGPointMake(40, 50)), (testsupport::RGBA{255, 0, 0, 255}));

    tap(barPoint(40, 590));
    run(1);
    EXPECT_EQ(game_.deactivated, 1);
    EXPECT_EQ(game_.popovers, (std::vector<bool>{true, false}));
    EXPECT_EQ(libraryViewCount(), 0);
    EXPECT_FALSE(screens_->isQuilletUIActive());
    EXPECT_EQ(session().facebookDelegate(), nullptr);
}

// Escape closes the top popover, then the interface, which tells the game. While the interface
// shows, the status bar stands as its window, so the sign-in dialogs stand upright in it.
TEST_F(ScreensTest, EscapeClosesThePopoverThenTheInterfaceAndTheStatusBarStandsAsTheWindow) {
    platform::Application::sharedApplication().setStatusBarOrientation(1, false);
    session().interface().activateQuilletUIOnTabId(std::string("profiletab"));
    run(0.5);
    host_ = shownHost();
    ASSERT_NE(host_, nullptr);
    EXPECT_EQ(platform::Application::sharedApplication().statusBarOrientation(), ui_->interfaceOrientation());
    host_->pushView(serve("second.cuid").get(), std::nullopt, 1, false);
    run(0.5);
    ASSERT_EQ(host_->popovers().count(), 1);

    press(SDLK_ESCAPE);
    run(1);
    EXPECT_EQ(host_->popovers().count(), 0);
    EXPECT_EQ(game_.popovers, (std::vector<bool>{true, false}));
    EXPECT_EQ(game_.deactivated, 0);
    EXPECT_TRUE(screens_->isQuilletUIActive());

    press(SDLK_ESCAPE);
    run(1);
    EXPECT_EQ(game_.deactivated, 1);
    EXPECT_FALSE(screens_->isQuilletUIActive());
    EXPECT_EQ(libraryViewCount(), 0);
    platform::Application::sharedApplication().setStatusBarOrientation(1, false);
}

// A theme whose bar lacks a close button (or has no bar at all) still shows one: the toolkit's
// own, at the bar's top, and it closes the interface.
TEST_F(ScreensTest, ABarTheThemeCannotCloseGetsAPlainCloseButtonThatClosesTheInterface) {
    useTheme("tablet", {{"padnav_left.ctd", R"({"items":[
        {"id":"background","type":"image","x":0,"y":0,"w":92,"h":626},
        {"id":"profiletab","type":"tab","href":"profile.cuid","x":0,"y":100,"w":92,"h":80}]})"}});
    session().interface().activateQuilletUIOnTabId(std::string("profiletab"));
    run(0.5);
    host_ = shownHost();
    ASSERT_NE(host_, nullptr);
    std::vector<platform::ui::Button*> buttons;
    for (const auto& view : host_->leftBarView()->subviews())
        if (auto* button = dynamic_cast<platform::ui::Button*>(view.get())) buttons.push_back(button);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->titleForState(platform::ui::ControlStateNormal), "Close");
    EXPECT_NEAR(host_->leftBarView()->bounds().size.height, 60, 0.01);
    // It keeps its place whether a page's popover shows beside it or not.
    host_->updateMainViewShouldIntercept(true, true);
    const platform::CGPoint besideAPage = barPoint(46, 30);
    host_->updateMainViewShouldIntercept(false, false);
    EXPECT_NEAR(barPoint(46, 30).x, besideAPage.x, 0.01);
    EXPECT_NEAR(barPoint(46, 30).y, besideAPage.y, 0.01);

    tap(barPoint(46, 30));
    run(1);
    EXPECT_EQ(game_.deactivated, 1);
    EXPECT_FALSE(screens_->isQuilletUIActive());
}

TEST_F(ScreensTest, TheBackButtonClosesTheBasicBarsInterfaceAndOnlyThePopoversOfTheFullBar) {
    // A finger on the bar while popovers show closes them and presses the button in one tap; on the
    // basic bar, back with no popover left closes the interface; on the full bar it has nothing
    // left to go back to.
    struct Case {
        const char* what;
        bool basic;
        int popovers;
        bool closes;
    };
    const Case cases[] = {
        {"basic bar, no popover", true, 0, true},
        {"basic bar, its page", true, 1, true},
        {"full bar, no popover", false, 0, false},
        {"full bar, a page", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session().loginHandler().setIsFirstUiActivationToday(false);
        session().interface().activateQuilletUIOnTabId(std::string("profiletab"));
        run(0.5);
        host_ = shownHost();
        ASSERT_NE(host_, nullptr);
        if (c.basic) host_->activateBasicNavUiWithTab(c.popovers > 0);
        if (!c.basic && c.popovers == 0) host_->clearAllPopoversAndTellClient(true);
        run(0.5);
        ASSERT_EQ(host_->popovers().count(), c.popovers);
        const int before = game_.deactivated;
        tap(barPoint(40, 30));
        run(1);
        EXPECT_TRUE(host_->popovers().empty());
        EXPECT_EQ(game_.deactivated - before, c.closes ? 1 : 0);
        EXPECT_EQ(libraryViewCount(), c.closes ? 0 : 1);
        host_ = nullptr;
        if (!c.closes) session().interface().deactivateQuilletUI();
        run(1);
    }
}

TEST_F(ScreensTest, TheShownTabletHostCarriesOutTwittersPageChangesUntilItCloses) {
    session().interface().activateQuilletUIOnTabId(std::string("profiletab"));
    run(0.5);
    host_ = shownHost();
    ASSERT_NE(host_, nullptr);
    quillet::CCTwitterDelegate* twitterSide = session().twitterDelegate();
    ASSERT_EQ(twitterSide, static_cast<quillet::CCTwitterDelegate*>(host_.get()));
    const std::string signedIn =
        std::string(kBase) + "twitter_settings.cuid?twitterToken=t&twitterSecretToken=s";
    twitterSide->twitterUserLogin(signedIn);
    run(0.5);
    EXPECT_EQ(topPage(), signedIn);

    screens_->deactivateQuilletUI();
    run(1);
    EXPECT_EQ(session().twitterDelegate(), nullptr);
}

TEST_F(ScreensTest, GameCenterLinksShowItsScreensOverTheInterfaceUntilDoneIsTapped) {
    session().activateQuilletSetting(5, platform::Value("YES"));
    session().interface().activateQuilletUIOnTabId(std::string("profiletab"));
    run(0.5);
    host_ = shownHost();
    ASSERT_NE(host_, nullptr);
    quillet::CCGameCenterBridge& bridge = quillet::CCSessionScores::sharedInstance()->gameCenter();
    // The links go to the session's own services, not to the fixture's recording.
    quillet::CCNavSession* recording = quillet::CCNavSession::setCurrent(nullptr);
    const testsupport::RGBA barRed{255, 0, 0, 255};

    const struct {
        const char* link;
        std::string title;
    } cases[] = {
        {"quillet://gamecenterleaderboards/rome", "rome"},
        {"quillet://gamecenterachievements", "Achievements"},
    };
    // Sent from the host's own view, as its buttons send them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(shownAtScreen(CGPointMake(40, 50)), barRed);
        platform::NotificationCenter::defaultCenter().postNotification(
            quillet::kTableLinkNotification, host_->view(),
            platform::Value(platform::Value::Dictionary{{"url", c.link}}));
        run(0.5);
        auto* screen =
            dynamic_cast<platform::gamekit::GKEntriesViewController*>(host_->modalViewController());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->navigationBar()->topItem()->title(), c.title);
        EXPECT_NE(shownAtScreen(CGPointMake(40, 50)), barRed) << "the screen covers the bar";

        platform::ui::Button* done = nullptr;
        for (const auto& view : screen->navigationBar()->subviews())
            if (auto* button = dynamic_cast<platform::ui::Button*>(view.get())) done = button;
        ASSERT_NE(done, nullptr);
        tap(done->convertPointToView(
            platform::CGPointMake(CGRectGetMidX(done->bounds()), CGRectGetMidY(done->bounds())), nullptr));
        run(0.5);
        EXPECT_EQ(host_->modalViewController(), nullptr);
        EXPECT_FALSE(bridge.leaderboardViewController());
        EXPECT_FALSE(bridge.achievementViewController());
    }
    EXPECT_EQ(shownAtScreen(CGPointMake(40, 50)), barRed);
    quillet::CCNavSession::setCurrent(recording);
}

TEST_F(ScreensTest, AFailedFirstPageClosesTheInterfaceALaterOneGoesBack) {
    session().interface().activateQuilletUIOnTabId(std::string("profiletab"));
    run(0.5);
    host_ = shownHost();
    ASSERT_NE(host_, nullptr);
    // The first page shown: a failure goes back, and with nothing before it the popover closes.
    host_->genericTableViewControllerFailedToLoadPage(host_->currentDisplayedGenericTableViewController());
    run(0.5);
    EXPECT_TRUE(host_->popovers().empty());
    EXPECT_EQ(game_.deactivated, 0);
    host_ = nullptr;
    session().interface().deactivateQuilletUI();
    run(1);
    ASSERT_EQ(game_.deactivated, 1);

    // A page that fails before any opened closes the interface, and nothing stays on the window.
    session().interface().activateQuilletUIOnTabId(std::string("profiletab"));
    host_ = shownHost();
    ASSERT_NE(host_, nullptr);
    host_->genericTableViewControllerFailedToLoadPage(nullptr);
    host_ = nullptr;
    run(1);
    EXPECT_EQ(game_.deactivated, 2);
    EXPECT_EQ(libraryViewCount(), 0);
}

TEST_F(ScreensTest, FivePopupsShowOneAtATimeEachAfterTheLastHasGone) {
    useTheme("tablet", {{"popup.ctd", R"({"items":[
            {"id":"background","type":"image","themesrc":"images/popup.png","x":0,"y":0,"w":300,"h":50}]})"},
                        {"images/popup.png", solidPng(300, 50, 0, 255, 0)}});
    for (int i = 0; i < 5; ++i) screens_->presentPopup("Popup " + std::to_string(i), "body");
    std::vector<platform::Ref<platform::ui::View>> seen;
    int mostAtOnce = 0;
    for (int step = 0; step < 100; ++step) {
        std::vector<platform::ui::View*> shown;
        findPopups(ui_.get(), shown);
        mostAtOnce = std::max(mostAtOnce, int(shown.size()));
        for (platform::ui::View* popup : shown)
            if (std::find(seen.begin(), seen.end(), popup) == seen.end()) seen.emplace_back(popup);
        run(0.2);
    }
    EXPECT_EQ(mostAtOnce, 1);
    EXPECT_EQ(seen.size(), 5u);
    std::vector<platform::ui::View*> left;
    findPopups(ui_.get(), left);
    EXPECT_TRUE(left.empty());
}

}  // namespace
}  // namespace tablettest
