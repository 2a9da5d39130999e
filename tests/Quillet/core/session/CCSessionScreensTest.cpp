/*
 * Tests CCSessionScreens plugged into the real session from SessionFixture, driven through
 * QuilletSession's static calls as a game would. Results are checked on the fake hosts, dialogs,
 * popups and pull tabs that RecordingFactory records. screens() creates the screens lazily after
 * activating the session with the fixture's delegate, and resetting screens_ shows that the
 * session then opens nothing. Reachability is swapped through ReachabilityProvider's shared
 * instance, which the destructor clears so later tests do not inherit it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Quillet/core/session/CCSessionScreens.h"
#include "Quillet/core/session/QuilletSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Format.h"
#include "platform/net/ReachabilityProvider.h"
#include "tests/Quillet/core/session/InterfaceFakes.h"
#include "tests/Quillet/core/session/SessionFixture.h"

namespace quillet::testing {
namespace {

using platform::Value;

/// The real session with its screens plugged in, the game's delegate listening.
class CCSessionScreensTest : public SessionFixture {
protected:
    ~CCSessionScreensTest() override { platform::net::ReachabilityProvider::setShared(nullptr); }

    /// The screens of the session activated as the game does.
    CCSessionScreens& screens() {
        // The screens are kept in an optional so a test can destroy them mid-test with
        // screens_.reset(). The session is activated before they are built, and only on the first
        // call.
        if (!screens_) screens_.emplace(activatedSession(&delegate_), factory_, theme_);
        return *screens_;
    }
    FakeHost& host() { return *factory_.hosts.back(); }
    /// Closes through the facade, sliding the tablet's bar out when the host has one.
    void closeThroughTheFacade() {
        QuilletSession::deactivateQuilletUI();
        // If the interface is still active after deactivating, the host is waiting for its bar to
        // slide out. barSlidOut completes that close.
        if (QuilletSession::isQuilletUIActive()) host().barSlidOut();
        ASSERT_FALSE(QuilletSession::isQuilletUIActive());
    }

    // closed counts every time the game hears the interface close, including after a refused
    // opening.
    struct Delegate : QuilletSessionDelegate {
        int closed = 0;
        void quilletUiDeactivated() override { ++closed; }
    } delegate_;
    platform::AutoreleasePool pool_;
    RecordingFactory factory_;
    FakeInterfaceTheme theme_;
    std::optional<CCSessionScreens> screens_;
};

TEST_F(CCSessionScreensTest, TheGamesOpeningAndCloseThroughTheFacade) {
    screens();
    // Setting 2 is "YES" before the opening. isPostingSuspended being false afterwards shows the
    // opening turned posting back on.
    session().activateQuilletSetting(2, Value("YES"));
    QuilletSession::activateQuilletUIAtGifting();
    ASSERT_TRUE(QuilletSession::isQuilletUIActive());
    EXPECT_EQ(host().tabId, "giftingtab");
    EXPECT_EQ(host().urlString, serviceURL("promotional_gifts.cuid"));
    EXPECT_TRUE(host().loginRequired);
    EXPECT_EQ(themes_.chosen.back(), "vantorals_universal_02");
    EXPECT_TRUE(session().isUserSignedIn()) << "opening the interface signs the player in";
    EXPECT_FALSE(session().isPostingSuspended());
    EXPECT_FALSE(session()._shouldClearFetchManagerOnStartup()) << "the first opening with a network cleans";

    closeThroughTheFacade();
    EXPECT_EQ(delegate_.closed, 1);
    EXPECT_TRUE(host().removed);

    // A theme that does not validate shows nothing, and the game still hears the interface closed.
    themes_.valid = false;
    QuilletSession::activateQuilletUIAtProfile();
    EXPECT_FALSE(QuilletSession::isQuilletUIActive());
    EXPECT_EQ(factory_.hosts.size(), 1u);
    EXPECT_EQ(delegate_.closed, 2);
}

// While unreachable, the opening leaves the cache-clearing flag set. After the shared provider is
// removed, the next opening, made without closing first, clears it.
TEST_F(CCSessionScreensTest, WithoutANetworkTheCacheWaitsForALaterOpening) {
    platform::net::ReachabilityProvider::setShared(std::make_shared<Unreachable>());
    screens();
    QuilletSession::activateQuilletUIAtProfile();
    EXPECT_TRUE(session()._shouldClearFetchManagerOnStartup());
    closeThroughTheFacade();
    platform::net::ReachabilityProvider::setShared(nullptr);
    QuilletSession::activateQuilletUIAtProfile();
    EXPECT_FALSE(session()._shouldClearFetchManagerOnStartup());
}

TEST_F(CCSessionScreensTest, TheChallengeResultDialogsAnswers) {
    screens();
    // The challenge id must be stored first so the result page carries challengeID=c1.
    CCDataStore::sharedInstance()->setValueForKey(datastore_keys::kChallengeId, "c1");
    session().postChallengeResultForLastChallenge(2.5, true);
    FakeDialog& ask = *factory_.dialogs.back();
    EXPECT_EQ(ask.title, "Challenge Results");
    EXPECT_EQ(ask.buttons, (std::vector<std::string>{"Yes", "No"}));
    // Answering Yes opens the challenges tab on the signed challenge_result page and resets the
    // dialog state to 0.
    ask.press("button1");
    ASSERT_TRUE(QuilletSession::isQuilletUIActive());
    EXPECT_EQ(host().tabId, "challengestab");
    EXPECT_EQ(host().urlString, serviceURL("challenge_result?challengeID=c1&result=2.500000&sig=" +
                                           signatures::challengeResult(session().gameIdentity(), 2.5)));
    EXPECT_EQ(session()._dialogState(), 0);
    closeThroughTheFacade();

    // Offline, the dialog only offers "OK". Pressing it leaves the interface closed, the game
    // hears one more close, and the result stays queued in the post manager.
    platform::net::ReachabilityProvider::setShared(std::make_shared<Unreachable>());
    session().postChallengeResultForLastChallenge(3, true);
    FakeDialog& thank = *factory_.dialogs.back();
    EXPECT_EQ(thank.buttons, std::vector<std::string>{"OK"});
    const int closedBefore = delegate_.closed;
    thank.press("button1");
    EXPECT_FALSE(QuilletSession::isQuilletUIActive());
    EXPECT_EQ(delegate_.closed, closedBefore + 1);
    EXPECT_EQ(session()._postManager()->serverDataArray().size(), 1u) << "the result waits in the post queue";
}

TEST_F(CCSessionScreensTest, PushesAndRotationsGoToTheShownHostOrAPopup) {
    screens();
    const Value push = Value::Dictionary{{"href", "challenge_results.cuid?id=1"},
                                         {"aps", Value::Dictionary{{"alert", "Beat 300!"}}}};
    // With no host shown, the push becomes a popup. Once a host is shown, the same push goes to
    // the host as a notice carrying the alert text, the absolute page URL and the tab, and no new
    // popup appears.
    session().didReceiveRemoteNotification(push);
    ASSERT_EQ(factory_.popups.size(), 1u);
    EXPECT_EQ(factory_.popups[0]->title, "Incoming Challenge Result");

    QuilletSession::activateQuilletUIAtProfile();
    session().didReceiveRemoteNotification(push);
    // turned is whichever of 3 and 4 is not the current orientation, so the rotation is a real
    // change. 7 - turned names the other one: if the current value is 3, the test rotates to 4
    // from 3.
    const int turned = session().currentDeviceOrientation() == 3 ? 4 : 3;
    session().willRotateToInterfaceOrientation(turned, 0.3);
    session().didRotateFromInterfaceOrientation(7 - turned);
    EXPECT_EQ(host().notices,
              (std::vector<std::string>{
                  "Beat 300! " + serviceURL("challenge_results.cuid?id=1") + " challengestab",
                  platform::format("will %d", turned), platform::format("did %d", 7 - turned)}));
    EXPECT_EQ(factory_.popups.size(), 1u);
}

TEST_F(CCSessionScreensTest, TheSessionForgetsScreensThatHaveGone) {
    screens();
    screens_.reset();
    QuilletSession::activateQuilletUIAtProfile();
    EXPECT_FALSE(QuilletSession::isQuilletUIActive());
    EXPECT_TRUE(factory_.hosts.empty());
}

// Both orientation skins are put in the theme before the tab is opened. The switched player
// reaches the shown pull tab as exactly one userSignedInChange.
TEST_F(CCSessionScreensTest, ASwitchedPlayerReachesTheShownPullTab) {
    for (const char* orientation : {"portrait", "landscape"})
        theme_.skins[std::string("pulltab/right/news_") + orientation] = Value(Value::Dictionary{});
    screens().pullTab().activateOn("news", 1, false);
    ASSERT_EQ(factory_.pullTabs.size(), 1u);
    session().loginHandler().userWasSwitched();
    EXPECT_EQ(std::ranges::count(factory_.pullTabs[0]->calls, std::string("userSignedInChange")), 1);
}

TEST_F(CCSessionScreensTest, ThePublicPullTabCallsShowResetAndCloseTheOneTab) {
    for (const char* orientation : {"portrait", "landscape"})
        theme_.skins[std::string("pulltab/left/achievements_") + orientation] = Value(Value::Dictionary{});
    screens();
    QuilletSession::deactivateQuilletPullTab();
    EXPECT_TRUE(factory_.pullTabs.empty()) << "closing without a tab changes nothing";

    // The "left" edge yields layout edge 3 and start state 3. A second opening creates no new tab.
    QuilletSession::activateQuilletPullTabOnAchievementsFromScreenEdge("left", false);
    ASSERT_EQ(factory_.pullTabs.size(), 1u);
    FakePullTab& tab = *factory_.pullTabs[0];
    EXPECT_EQ(tab.layout.edge, 3);
    EXPECT_EQ(tab.layout.startState, 3);
    QuilletSession::activateQuilletPullTabOnAchievementsFromScreenEdge("left");
    EXPECT_EQ(factory_.pullTabs.size(), 1u) << "a second opening neither replaces nor changes the tab";

    // Reset and deactivate are passed to the one tab in order, and the deactivate is animated. The
    // screens stop reporting the tab as shown only once the tab itself reports it has gone.
    QuilletSession::resetQuilletPullTabState();
    QuilletSession::deactivateQuilletPullTab();
    EXPECT_EQ(tab.calls, (std::vector<std::string>{"reset", "deactivate animated"}));
    tab.gone();
    EXPECT_FALSE(screens().pullTab().isShown());
}

}  // namespace
}  // namespace quillet::testing
