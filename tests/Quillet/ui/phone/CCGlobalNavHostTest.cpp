/*
 * Checks the phone host as the session really opens it, with CCSessionScreens plugged in. The game
 * activates the interface on a tab, and openFromGame finds the host among the window's subviews.
 * The tests then drive the host with taps on its bar, failed page loads, notifications and social
 * delegate calls. They check the page on screen, the game delegate's counters and whether the
 * window is emptied. Whenever the session tears the host down, the tests clear host_ first so the
 * fixture no longer refers to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Quillet/core/session/CCSessionScreens.h"
#include "Quillet/ui/screens/CCScreensFactory.h"
#include "tests/Quillet/ui/phone/PhoneFixture.h"

namespace phonetest {
namespace {

using quillet::CCGlobalNavController;

/// The session with the real screens plugged in, on the phone.
class PhoneScreensTest : public PhoneTest {
protected:
    PhoneScreensTest() {
        // factory_ and theme_ are declared before screens_, so they already exist when this body
        // hands them to CCSessionScreens.
        screens_ = std::make_unique<quillet::CCSessionScreens>(session(), factory_, theme_);
    }
    // This runs before PhoneTest's destructor, so the screens are gone before the base removes
    // views and releases the shared session.
    ~PhoneScreensTest() override {
        host_ = nullptr;
        screens_.reset();
    }
    /// The game opens the interface; the phone host it shows, or nullptr.
    CCGlobalNavController* openFromGame() {
        // The host is found by scanning the window for a view whose next responder is a
        // CCGlobalNavController. The first match is kept in host_ so shownPage and press work on
        // it.
        session().interface().activateQuilletUIOnTabId(std::string("profiletab"));
        for (const auto& view : window_->subviews())
            if (auto* controller = dynamic_cast<CCGlobalNavController*>(view->nextResponder())) {
                host_ = controller;
                return controller;
            }
        return nullptr;
    }
    void close() {
        host_ = nullptr;
        // host_ is cleared before deactivating so the fixture holds no reference to the host being
        // closed, and its destructor skips removing that host's view.
        session().interface().deactivateQuilletUI();
        run(1);
    }

    quillet::CCScreensFactory factory_;
    quillet::CCThemingInterfaceTheme theme_;
    std::unique_ptr<quillet::CCSessionScreens> screens_;
};

TEST_F(PhoneScreensTest, TheGameOpensThePhoneHostAndItsCloseButtonEmptiesTheWindowAtOnce) {
    CCGlobalNavController* host = openFromGame();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(window_->isKeyWindow());
    EXPECT_TRUE(host->isGlobalNavigation());
    // The theme's profiletab links to profile.cuid, so opening on that tab shows this page.
    EXPECT_EQ(shownPage(), url("profile.cuid"));
    // A second opening shows the page on the host already up.
    session().interface().activateQuilletUIOnTabId(std::string("leaderboardtab"));
    // The same host stays up; only its page changes to the leaderboard tab's link.
    EXPECT_EQ(shownPage(), url("leaderboard.cuid"));

    // In the portrait global bar the close button spans x 260 to 320 and y 0 to 40, so the point
    // (290, 20) falls inside it.
    press({290, 20});  // close
    host_ = nullptr;
    run(1);
    EXPECT_EQ(game_.deactivated, 1);
    EXPECT_TRUE(window_->subviews().empty());
    EXPECT_FALSE(screens_->isQuilletUIActive());
}

TEST_F(PhoneScreensTest, TheFirstOpeningOfTheDayShowsTheBasicBarWhereBackWithOnePageCloses) {
    // The fixture sets this flag to false, so it is set again here to get the basic bar. The
    // opening itself resets it, as the check below shows.
    session().loginHandler().setIsFirstUiActivationToday(true);
    CCGlobalNavController* host = openFromGame();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->isGlobalNavigation());
    EXPECT_FALSE(session().loginHandler().isFirstUiActivationToday());
    EXPECT_EQ(shownPage(), url("splash.cuid"));
    EXPECT_FALSE(host->isBackButtonDisabled());

    // Signed in: the global bar with the default tab's page, back disabled.
    host->activateGlobalNavUiAsGuest(true, "profiletab", std::nullopt);
    EXPECT_TRUE(host->isGlobalNavigation());
    EXPECT_EQ(shownPage(), url("profile.cuid"));
    EXPECT_TRUE(host->isBackButtonDisabled());
    EXPECT_EQ(host->urlHistoryCount(), 1);

    // Signed out again: the basic bar shows the logout page, and back closes.
    host->activateBasicNavUiWithTab(true);
    EXPECT_EQ(shownPage(), url("logout"));
    // The point (30, 20) hits the back button, which spans 0 to 60. With a single page in the
    // history, back closes the interface.
    press({30, 20});
    host_ = nullptr;
    run(1);
    EXPECT_EQ(game_.deactivated, 1);
    EXPECT_TRUE(window_->subviews().empty());
}

TEST_F(PhoneScreensTest, AFailedFirstPageClosesTheInterfaceALaterOneGoesBack) {
    CCGlobalNavController* host = openFromGame();
    ASSERT_NE(host, nullptr);
    host->pushView(serve("second.cuid").get(), std::nullopt, 1, false);
    run(0.5);
    // The failure comes after a second page was pushed, so the host goes back to profile.cuid and
    // the game is not told to deactivate.
    host->genericTableViewControllerFailedToLoadPage(host->primaryViewController());
    run(0.5);
    EXPECT_EQ(shownPage(), url("profile.cuid"));
    EXPECT_EQ(game_.deactivated, 0);
    close();
    ASSERT_EQ(game_.deactivated, 1);

    host = openFromGame();
    ASSERT_NE(host, nullptr);
    // Here the failure is on the first page, so the interface closes and the deactivation count
    // reaches 2.
    host->genericTableViewControllerFailedToLoadPage(host->primaryViewController());
    host_ = nullptr;
    run(1);
    EXPECT_EQ(game_.deactivated, 2);
    EXPECT_TRUE(window_->subviews().empty());
}

TEST_F(PhoneScreensTest, AChallengeStartAnsweredWithNoDataStartsTheChallengeAndCloses) {
    CCGlobalNavController* host = openFromGame();
    ASSERT_NE(host, nullptr);
    const auto answer = serve("challenge_start");
    // Dropping the data dictionary makes the answer one without data. The notification is posted
    // under the answer's URL with status 1.
    answer->_mainDataDictionary.reset();
    host->setStartChallengeUrl(answer->_url);
    platform::NotificationCenter::defaultCenter().postNotification(
        answer->_url->absoluteString(), nullptr,
        platform::Value::Dictionary{{"url", answer->_url->absoluteString()}, {"status", 1}});
    host_ = nullptr;
    run(1);
    EXPECT_EQ(game_.challengesStarted, 1);
    EXPECT_EQ(game_.deactivated, 1);
    EXPECT_TRUE(window_->subviews().empty());
}

TEST_F(PhoneScreensTest, TheShownPhoneHostTakesTheSocialPageChangesUntilItCloses) {
    CCGlobalNavController* host = openFromGame();
    ASSERT_NE(host, nullptr);
    run(0.5);
    // The host becomes the session's Facebook and Twitter delegate, and close() below gives both
    // back as nullptr.
    EXPECT_EQ(session().facebookDelegate(), static_cast<quillet::CCFacebookDelegate*>(host));
    ASSERT_EQ(session().twitterDelegate(), static_cast<quillet::CCTwitterDelegate*>(host));
    serve("twitter_settings.cuid?twitterToken=t");
    session().twitterDelegate()->twitterUserLogin(url("twitter_settings.cuid?twitterToken=t"));
    run(1);
    EXPECT_EQ(shownPage(), url("twitter_settings.cuid?twitterToken=t"));

    close();
    EXPECT_EQ(session().facebookDelegate(), nullptr);
    EXPECT_EQ(session().twitterDelegate(), nullptr);
}

}  // namespace
}  // namespace phonetest
