/*
 * Drives the pull tab through the session's public static calls and the real screens factory,
 * instead of building the controller directly. The fixture installs a theme whose bottom edge has
 * profile skins and an overlay, replaces the shared session, and points its service at loopback.
 * It sets orientation 3, activates the session and builds CCSessionScreens on it; the destructor
 * undoes this in reverse. The tests find the tab the session made by searching the window's
 * subviews, then check its overlay, taps, closing, and its hold on the social delegates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Quillet/core/session/CCSessionScreens.h"
#include "Quillet/core/session/QuilletSession.h"
#include "Quillet/ui/pulltab/CCPullTabScreen.h"
#include "Quillet/ui/screens/CCScreensFactory.h"
#include "tests/Quillet/ui/pulltab/PullTabFixture.h"

namespace pulltabtest {
namespace {

using quillet::CCPullTabViewController;
using quillet::QuilletSession;

/// The session with the real screens plugged in, over a theme with the bottom edge's profile tab.
class PullTabScreenTest : public PullTabTest {
protected:
    PullTabScreenTest() {
        useTheme("pulltab", {{"pulltab/bottom/profile_portrait.ctd", tabSkin()},
                             {"pulltab/bottom/profile_landscape.ctd", tabSkin()},
                             {"pulltab/bottom/overlay_position.ctd", positionSkin()},
                             {"pulltab/bottom/profile_landscape_overlay.ctd", R"({"items":[
                                 {"id":"foreground","themesrc":"images/shine.png","x":10,"y":2,"w":30,"h":20}]})"},
                             {"images/shine.png", solidPng(30, 20, 255, 255, 0)}});
        // The shared session is replaced and the base URL set before the session() calls below, so
        // the session they use is configured from the start.
        quillet::CCPrivateSession::releaseSharedInstance();
        quillet::CCPrivateSession::setServiceBaseURL("http://127.0.0.1:9/quillet/");
        session().setCurrentDeviceOrientation(3);
        session().setThemeStore(quillet::CCTheming::sharedInstance());
        session().sessionActivatedWithAppID("app", nullptr, 1.0, "pulltab", "secret");
        screens_ = std::make_unique<quillet::CCSessionScreens>(session(), factory_, theme_);
    }
    ~PullTabScreenTest() override {
        // The screens are destroyed first and the clock run, so closing work finishes before the
        // theme store and the default base URL are restored for later tests.
        screens_.reset();
        run(1);
        session().setThemeStore(nullptr);
        quillet::CCPrivateSession::setServiceBaseURL(quillet::CCPrivateSession::defaultServiceBaseURL());
    }
    /// The pull tab the session shows, or nullptr.
    CCPullTabViewController* shownTab() {
        // The first window subview whose controller is a pull tab is returned; the window holds
        // nothing else when a tab is shown.
        for (const auto& view : ui_->subviews())
            if (auto* controller = dynamic_cast<CCPullTabViewController*>(view->viewController()))
                return controller;
        return nullptr;
    }

    quillet::CCScreensFactory factory_;
    quillet::CCThemingInterfaceTheme theme_;
    std::unique_ptr<quillet::CCSessionScreens> screens_;
};

TEST_F(PullTabScreenTest, ThePublicCallsShowTheTabFromTheThemeAndCloseItLeavingNothingBehind) {
    QuilletSession::deactivateQuilletPullTab();
    // Deactivating when no tab is shown must leave the window untouched.
    EXPECT_TRUE(ui_->subviews().empty()) << "closing without a tab changes nothing";

    QuilletSession::activateQuilletPullTabOnProfileFromScreenEdge("bottom");
    run(1);
    CCPullTabViewController* tab = shownTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->state(), 1);
    EXPECT_TRUE(tab->twoStageMode());
    ASSERT_NE(tab->overlay(false), nullptr);
    // Orientation 3 uses the landscape view, and the overlay's frame comes from the landscape
    // overlay skin.
    EXPECT_EQ(tab->overlay(false)->superview(), tab->landscapePullTabView());
    EXPECT_EQ(tab->overlay(false)->frame(), platform::CGRectMake(10, 2, 30, 20));
    EXPECT_EQ(tab->overlay(true), nullptr) << "the portrait skin has no overlay";

    // Point 150, 12 lies on the profile tab, which spans x 100 to 200 of the 25-point handle.
    tap(tab->landscapePullTabView()->convertPointToView({150, 12}, nullptr));
    EXPECT_EQ(tab->state(), 3);

    QuilletSession::deactivateQuilletPullTab();
    // At 0.1 s the screen still counts as shown and at 0.2 s it does not; after another second the
    // window is empty.
    run(0.1);
    EXPECT_TRUE(screens_->pullTab().isShown());
    run(0.1);
    EXPECT_FALSE(screens_->pullTab().isShown());
    run(1);
    EXPECT_TRUE(ui_->subviews().empty());
}

TEST_F(PullTabScreenTest, TheTabTakesTheSocialPageChangesWhenItStartsASignInUntilItCloses) {
    // Without their connections the session's halves sign nobody in.
    session().setFacebook(nullptr);
    session().setTwitter(nullptr);
    QuilletSession::activateQuilletPullTabOnProfileFromScreenEdge("bottom");
    run(1);
    CCPullTabViewController* tab = shownTab();
    ASSERT_NE(tab, nullptr);
    // The upcasts give the base-class pointers the session stores, so the comparisons below can
    // match them.
    const auto* asFacebook = static_cast<quillet::CCFacebookDelegate*>(tab);
    const auto* asTwitter = static_cast<quillet::CCTwitterDelegate*>(tab);

    tab->initiateTwitterProcessPin("1234567");
    EXPECT_EQ(session().twitterDelegate(), nullptr) << "a PIN goes on with the sign-in already started";
    const struct {
        const char* name;
        void (*start)(CCPullTabViewController&);
        bool facebook;
    } starts[] = {
        {"Facebook sign-in", [](CCPullTabViewController& t) { t.initiateFacebookLogin(); }, true},
        {"Facebook sign-out", [](CCPullTabViewController& t) { t.initiateFacebookLogout(); }, true},
        {"Facebook publish", [](CCPullTabViewController& t) { t.initiateFacebookPublish({}); }, true},
        {"Twitter sign-in", [](CCPullTabViewController& t) { t.initiateTwitterLogin(); }, false},
        {"Twitter sign-out", [](CCPullTabViewController& t) { t.initiateTwitterLogout(""); }, false},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        // Both delegates are cleared before each start, so each case shows which one that call
        // claims.
        session().setFacebookDelegate(nullptr);
        session().setTwitterDelegate(nullptr);
        s.start(*tab);
        EXPECT_EQ(session().facebookDelegate(), s.facebook ? asFacebook : nullptr);
        EXPECT_EQ(session().twitterDelegate(), s.facebook ? nullptr : asTwitter);
    }
    tab->initiateFacebookLogin();  // both now the tab's

    QuilletSession::deactivateQuilletPullTab();
    run(1);
    // Closing the tab releases both delegates it claimed.
    EXPECT_EQ(session().facebookDelegate(), nullptr);
    EXPECT_EQ(session().twitterDelegate(), nullptr);
}

}  // namespace
}  // namespace pulltabtest
