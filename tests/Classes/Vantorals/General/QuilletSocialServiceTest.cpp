// The game's road over the real social library against the fake service on a loopback server: the
// application's delegate starts the session and the player, the player document decides the gift,
// and the game's achievements and scores reach the service once the player is logged in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/QuilletSocialService.h"
#include "Classes/VantoralsAppDelegate.h"
#include "Quillet/connectors/Facebook/CCPrivateSessionFacebook.h"
#include "Quillet/connectors/Facebook/CFacebook.h"
#include "Quillet/connectors/Twitter/CCPrivateSessionTwitter.h"
#include "Quillet/connectors/Twitter/TwitterConfiguration.h"
#include "Quillet/core/player/QuilletPlayer.h"
#include "Quillet/core/player/QuilletVirtualGoods.h"
#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/scores/CCSessionScores.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "Quillet/core/session/QuilletSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/ui/theme/CCTheming.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "tests/Classes/GameAppFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FakeSocialServer.h"
#include "tests/support/LogCapture.h"

using namespace vantorals;
using testsupport::HttpReply;

namespace {

/// What the game's side of the service hears of the player.
class HeardPlayer : public SocialDelegate {
public:
    // Each callback is stored as "YES" or "NO", with " gifts" added when a gifts value came with
    // it, so a test can check the whole sequence of answers with one vector comparison.
    void quilletPlayerInfoUpdated(bool success, const platform::Value* gifts) override {
        heard.push_back(std::string(success ? "YES" : "NO") + (gifts ? " gifts" : ""));
    }
    std::vector<std::string> heard;
};

/// The game's configuration as built into the bundle.
AppConfiguration builtConfiguration() {
    // Reads the configuration plist from the build's bundle folder, so the fake service's
    // credentials and the copied theme follow whatever the bundle ships.
    return *AppConfiguration::fromFile(std::string(testsupport::bundleFolder()) +
                                       "/VantoralsConfiguration.plist");
}

/// The game over the real library, whose session is pointed at the fake service with the game's
/// identity and keeps its files in a temporary documents folder.
class QuilletSocialServiceTest : public test::GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        // The documents path is process-wide, so the old one is saved here and put back at the
        // very end of TearDown.
        previousDocuments_ = platform::FileLocations::documentsPath();
        platform::FileLocations::setDocumentsPath(state_.path().string());
        // Every session created after this talks to the loopback server; TearDown restores the
        // default base URL.
        quillet::CCPrivateSession::setServiceBaseURL(service_.baseURL());
        // The session unpacks the game's shipped theme into the documents folder.
        const std::string theme = configuration_.theme + ".quillettheme";
        // The theme file named after the configured theme plus ".quillettheme" is copied from the
        // bundle folder into the fixture's bundle path before anything is launched.
        std::filesystem::copy_file(std::filesystem::path(testsupport::bundleFolder()) / theme,
                                   bundle_.path() / theme);
        // With both checks on, the fake service checks the headers and signatures of the requests
        // the library sends, not only where they go.
        service_.setChecksHeaders(true);
        service_.setChecksSignatures(true);
    }
    void TearDown() override {
        // The base fixture is torn down first. Then every library singleton is released so the
        // next test gets fresh shared instances, and the connector makers and configurations are
        // emptied.
        GameAppTest::TearDown();
        quillet::CCPrivateSession::releaseSharedInstance();
        quillet::CCTheming::releaseSharedInstance();
        quillet::CCSessionScores::releaseSharedInstance();
        quillet::QuilletVirtualGoods::releaseSharedInstance();
        quillet::QuilletPlayer::releaseSharedInstance();
        quillet::CCFetchManager::releaseSharedInstance();
        quillet::CCDataStore::releaseSharedInstance();
        quillet::CCPrivateSession::setServiceBaseURL(quillet::CCPrivateSession::defaultServiceBaseURL());
        quillet::CCPrivateSession::setTwitterMaker(nullptr);
        quillet::CCPrivateSession::setFacebookMaker(nullptr);
        quillet::CFacebook::setConfiguration({});
        quillet::setTwitterConfiguration({});
        platform::FileLocations::setDocumentsPath(previousDocuments_);
    }

    /// The game launched as the program launches it.
    void launch(VantoralsAppDelegate& delegate) {
        // The delegate has to be attached before the fixture's launch, because launching is what
        // makes the delegate start the session and the player.
        app().setDelegate(&delegate);
        GameAppTest::launch();
    }
    bool runUntil(const std::function<bool()>& condition) {
        // Spins the main run loop until the condition holds or the limit of 30 is reached, and
        // returns whether it held, so an ASSERT on it stops a test instead of hanging it.
        return platform::RunLoop::main().runUntil(condition, 30);
    }
    static bool playerUpdateEnded() {
        const int state = quillet::QuilletPlayer::sharedInstance()->updateState();
        // The update counts as ended once the state is neither idle nor updating, whatever later
        // state it reached.
        return state != quillet::QuilletPlayer::kIdle && state != quillet::QuilletPlayer::kUpdating;
    }

    // configuration_ is declared before service_, so it is initialised first and service_ can take
    // the app id and key from it.
    const AppConfiguration configuration_ = builtConfiguration();
    testsupport::FakeSocialServer service_{{configuration_.appId, configuration_.secretKey}};
    // The service under test; each test either hands it to the delegate or calls it directly.
    QuilletSocialService social_;

private:
    std::string previousDocuments_;
};

TEST_F(QuilletSocialServiceTest, TheGiftArrivesAsANumberAndTheGamesPostsFollowTheLogin) {
    VantoralsAppDelegate delegate(social_);
    const std::string& giftId = configuration_.giftId();
    // The game's gift id is spliced in without quotes, so it reaches the library as a JSON number,
    // placed after a gift number that is not the game's.
    service_.setPlayerData(R"({"quilletuser":"tester","termsAccepted":"true","gifts":[1234567890,)" + giftId +
                           "]}");
    launch(delegate);
    ASSERT_TRUE(runUntil([&] { return playerUpdateEnded(); }));
    EXPECT_TRUE(GameMechanics::giftWasReceived());

    // Receiving the gift earned the game's "Explorer"; a score follows.
    social_.postLeaderboardResult(4321, "Rome", false, "Rome");
    // Runs the loop for a fixed 5 so any post that was going to leave has had time to reach the
    // service before checking that nothing arrived.
    platform::RunLoop::main().runFor(5);
    EXPECT_TRUE(service_.received().empty()) << "nothing is posted before the player logged in";

    // Activating the login handler's UI counts as the player logging in; the achievement and score
    // held back until now should then be sent.
    quillet::CCPrivateSession::sharedInstance()->loginHandler().uiHasBeenActivated();
    ASSERT_TRUE(runUntil([&] { return service_.received().size() >= 2; }));
    std::vector<std::string> taken;
    // Each request becomes "request id" and the list is sorted, because the test does not fix the
    // order in which the two posts arrive.
    for (const auto& received : service_.received()) taken.push_back(received.request + " " + received.id);
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, (std::vector<std::string>{"achievement_obtained vantorals.tablet.achievement.explorer",
                                               "leaderboard_score_obtained Rome"}));
}

// What the application is handed about remote notifications reaches the library's session.
TEST_F(QuilletSocialServiceTest, RemoteNotificationsReachTheSession) {
    VantoralsAppDelegate delegate(social_);
    launch(delegate);
    testsupport::LogCapture log;
    // A notification, a device token and a registration failure are each handed to the app, and
    // each must show up as a log line of the session.
    app().deliverRemoteNotification(platform::Value(platform::Value::Dictionary{{"href", "/gifts"}}));
    app().deliverRemoteNotificationsDeviceToken({0xAB, 0x01});
    app().deliverRemoteNotificationsRegistrationError(platform::Error("NoPushService", 3, "unavailable"));
    const auto logged = [&](const std::string& start) {
        return std::any_of(log.lines().begin(), log.lines().end(),
                           [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(logged("[CCPrivateSession] didReceiveRemoteNotification"));
    // The token bytes 0xAB, 0x01 are expected to be logged in lower-case hex as "<ab01>".
    EXPECT_TRUE(logged("[CCPrivateSession] didRegisterForRemoteNotificationsWithDeviceToken <ab01>"));
    EXPECT_TRUE(logged("[CCPrivateSession] didFailToRegisterForRemoteNotificationsWithError"));
}

TEST_F(QuilletSocialServiceTest, AnotherDevicesGiftIsNotOurs) {
    VantoralsAppDelegate delegate(social_);
    // The document holds only a gift number that is not the game's gift id.
    service_.setPlayerData(R"({"gifts":[1234567890]})");
    launch(delegate);
    ASSERT_TRUE(runUntil([&] { return playerUpdateEnded(); }));
    // The update itself succeeded; only the game's gift is missing, so it must not be marked
    // received.
    EXPECT_EQ(quillet::QuilletPlayer::sharedInstance()->updateState(), quillet::QuilletPlayer::kUpToDate);
    EXPECT_FALSE(GameMechanics::giftWasReceived());
}

TEST_F(QuilletSocialServiceTest, AnUnusableAnswerEndsThePlayersUpdateWithNo) {
    // Each case lists the replies the fake service gives to user_info in turn, and each case must
    // end the update with a single "NO" and no gifts.
    const struct {
        const char* name;
        std::vector<HttpReply> replies;
    } cases[] = {
        {"server error", {HttpReply::withStatus(500), HttpReply::withStatus(500)}},
        {"moved", {HttpReply::redirect(302, "/elsewhere"), HttpReply::redirect(302, "/elsewhere")}},
        {"gone", {HttpReply::withStatus(410)}},
        {"garbage", {HttpReply::withStatus(200, "\x01\x02 not a document")}},
        {"empty", {HttpReply::withStatus(200)}},
    };
    // The session is started directly, with no delegate, so only the player update below is
    // exercised.
    social_.startSession(configuration_.appId, nullptr, "1.0", configuration_.theme,
                         configuration_.secretKey);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The player is released every round so each case starts a fresh update instead of reusing
        // the previous case's state.
        quillet::QuilletPlayer::releaseSharedInstance();
        HeardPlayer heard;
        service_.scriptReplies("user_info", c.replies);
        social_.startPlayerUpdating(&heard);
        // Waits for the first callback; the equality check after it also proves there was exactly
        // one callback and that it carried no gifts.
        ASSERT_TRUE(runUntil([&] { return !heard.heard.empty(); }));
        EXPECT_EQ(heard.heard, std::vector<std::string>{"NO"});
    }
}

}  // namespace

namespace vantorals {
namespace {

// The menu's calls reach the session, which opens its tablet host over the game and closes it.
TEST_F(QuilletSocialServiceTest, TheGamesInterfaceCallsOpenAndCloseTheSessionsScreens) {
    VantoralsAppDelegate delegate(social_);
    launch(delegate);
    SocialInterface& social = SocialInterface::shared();
    // The shared interface must not be a NullSocialInterface, otherwise the calls below would
    // never reach the session.
    ASSERT_EQ(dynamic_cast<NullSocialInterface*>(&social), nullptr);
    int closed = 0;
    // Counts closings; it is cleared at the end so the handler does not outlive the local it
    // captures.
    SocialInterface::setClosedHandler([&] { ++closed; });
    social.activateQuilletUIAtProfile();
    EXPECT_TRUE(social.isQuilletUIActive());
    // Opening puts the session's host into the delegate's screens window straight away.
    EXPECT_FALSE(delegate.screensWindow()->subviews().empty());
    social.deactivateQuilletUI();
    // Closing happens on the run loop: the handler must fire exactly once. The host's views leave
    // the window later, which is why there is a second wait.
    EXPECT_TRUE(runUntil([&] { return closed > 0; }));
    EXPECT_FALSE(social.isQuilletUIActive());
    EXPECT_EQ(closed, 1);
    runUntil([&] { return delegate.screensWindow()->subviews().empty(); });
    EXPECT_TRUE(delegate.screensWindow()->subviews().empty());
    SocialInterface::setClosedHandler(nullptr);
}

// Leaving a civilization room for a level closes the pull tab through the library's public call.
TEST_F(QuilletSocialServiceTest, TheGamesPullTabCloseReachesTheLibrarysPublicCall) {
    VantoralsAppDelegate delegate(social_);
    launch(delegate);
    quillet::CCDataStore* store = quillet::CCDataStore::sharedInstance();
    // Usage data is cleared first, so the last entry found afterwards can only come from this
    // call.
    store->removeValueForKey(quillet::datastore_keys::kCurrentUsageData);
    testsupport::LogCapture log;
    SocialInterface::shared().deactivateQuilletPullTab();
    EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), "--> deactivateQuilletPullTab"),
              log.lines().end());
    const platform::Value usage = store->valueForKey(quillet::datastore_keys::kCurrentUsageData);
    ASSERT_TRUE(usage.isArray() && !usage.asArray().empty());
    // Entry index 6 of the last usage record holds the event name.
    EXPECT_EQ(usage.asArray().back().asArray()[6].stringValue(), "DEACTIVATED_PULLTAB");
    EXPECT_TRUE(delegate.screensWindow()->subviews().empty()) << "without a pull tab nothing changes";
}

// The session the game starts has its Twitter and social network halves, and the host the game opens
// carries out Twitter's page changes while it is shown.
TEST_F(QuilletSocialServiceTest,
       TheGamesSessionHasTwitterAndFacebookAndItsShownHostTakesTwittersPageChanges) {
    VantoralsAppDelegate delegate(social_);
    launch(delegate);
    quillet::CCPrivateSession* session = quillet::CCPrivateSession::sharedInstance();
    ASSERT_NE(session, nullptr);
    EXPECT_NE(dynamic_cast<quillet::CCPrivateSessionTwitter*>(&session->twitter()), nullptr);
    EXPECT_NE(dynamic_cast<quillet::CCPrivateSessionFacebook*>(&session->facebook()), nullptr);
    // No Twitter delegate is set until the host is shown. Showing it sets one, and closing it
    // clears it again on the run loop.
    EXPECT_EQ(session->twitterDelegate(), nullptr);
    SocialInterface::shared().activateQuilletUIAtProfile();
    EXPECT_NE(session->twitterDelegate(), nullptr);
    SocialInterface::shared().deactivateQuilletUI();
    EXPECT_TRUE(runUntil([&] { return session->twitterDelegate() == nullptr; }));
}

}  // namespace
}  // namespace vantorals
