/*
 * Tests how CCSessionScores plugs into the session. One shared instance collects achievements,
 * leaderboard results and offers, which reach the service once the player is logged in and the
 * post manager runs. The fixture installs a Game Center backed by a file in the documents
 * directory. On teardown it releases the shared scores and uninstalls Game Center, so no test sees
 * another's state. Other cases cover player switches, which empty the buffers and start a Game
 * Center sync, and sign-ins, which set the session's Game Center player and secret.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Quillet/core/scores/CCSessionScores.h"
#include "Quillet/core/session/QuilletSession.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/gamekit/GameKit.h"
#include "tests/Quillet/core/session/SessionFixture.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using platform::Value;

class CCSessionScoresTest : public SessionFixture {
protected:
    CCSessionScoresTest() {
        // Installed before any test body runs, so the shared scores find a Game Center; it is
        // backed by a file under this test's documents directory.
        platform::gamekit::GameCenter::install(
            std::make_shared<platform::gamekit::GameCenter>((documents_.path() / "GameCenter").string()));
    }
    ~CCSessionScoresTest() override {
        // Released before Game Center is uninstalled, so the next test's sharedInstance builds a
        // fresh object.
        CCSessionScores::releaseSharedInstance();
        platform::gamekit::GameCenter::install(nullptr);
    }
};

TEST_F(CCSessionScoresTest, TheGamesAchievementsAndScoresReachTheServiceOnceThePlayerIsLoggedIn) {
    CCPrivateSession& session = activatedSession();
    CCSessionScores* scores = CCSessionScores::sharedInstance();
    ASSERT_TRUE(scores);
    EXPECT_EQ(CCSessionScores::sharedInstance(), scores);
    // The token's text is set first, so the effect of obtaining the achievement on it can be
    // checked.
    CCDataStore::sharedInstance()->setTextForToken("Locked", "gc.rome");
    EXPECT_TRUE(scores->postAchievement("ROME1", true, "Rome conquered", false, "gc.rome"));
    EXPECT_FALSE(CCDataStore::sharedInstance()->textForToken("gc.rome"))
        << "an obtained achievement shows as such";
    session.scoreReporting().postLeaderboardResult(2345, "LB_Rome", false, "", false);
    QuilletSession::postOffer("offer1");

    // Nothing is sent until the UI proxy is active and the post manager has started.
    session.loginHandler().setActivatedUiProxy(true);
    session.startPostManager();
    ASSERT_TRUE(runUntil([&] { return service_.received().size() == 3; }));
    std::vector<std::string> taken;
    for (const auto& received : service_.received())
        taken.push_back(received.request + " " + received.id + " " + received.value);
    // Sorted because the three posts may arrive in any order; the leaderboard value goes out with
    // six decimals.
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, (std::vector<std::string>{"achievement_obtained ROME1 1",
                                               "leaderboard_score_obtained LB_Rome 2345.000000",
                                               "post_app_install offer1 1"}));
}

TEST_F(CCSessionScoresTest, StartingTheSessionPlugsTheScoresIn) {
    session();
    QuilletSession::initWithAppID("APP1", nullptr, 1.0, "theme", "KEY1");
    // The session's score reporting must be the shared scores object itself.
    EXPECT_EQ(&CCPrivateSession::sharedInstance()->scoreReporting(),
              static_cast<CCScoreReporting*>(CCSessionScores::sharedInstance()));
}

TEST_F(CCSessionScoresTest, ASwitchedPlayerStartsWithEmptyBuffers) {
    CCPrivateSession& session = activatedSession();
    CCSessionScores* scores = CCSessionScores::sharedInstance();
    scores->postAchievement("ROME1", true, std::nullopt, false, "");
    scores->postOffer("offer1");
    session.loginHandler().userWasSwitched();
    EXPECT_TRUE(scores->achievementBuffer().previousValues().empty());
    EXPECT_TRUE(scores->offersBuffer().offers().empty());
}

TEST_F(CCSessionScoresTest, TheRequestHeadersNameTheSignedInGameCenterPlayer) {
    CCPrivateSession& session = activatedSession();
    // Setting 5 set to "YES" turns Game Center support on for this session.
    session.activateQuilletSetting(5, Value("YES"));
    CCSessionScores* scores = CCSessionScores::sharedInstance();
    bool answered = false;
    scores->gameCenter().authenticateLocalPlayerWithCompletionHandler([&](const auto&) { answered = true; });
    ASSERT_TRUE(runUntil([&] { return answered && session.gameCenterPlayer().has_value(); }));
    const std::string player = *platform::gamekit::GameCenter::shared()->playerID();
    EXPECT_EQ(session.gameCenterPlayer()->id, player);
    // The secret is derived from the game identity, the player and the device identifier.
    EXPECT_EQ(session.gameCenterPlayer()->secret,
              signatures::gameCenterSecret(session.gameIdentity(), player, session.deviceIdentifier()));

    platform::gamekit::GameCenter::shared()->signOut();
    // Signing out clears the session's Game Center player through the loop.
    ASSERT_TRUE(runUntil([&] { return !session.gameCenterPlayer(); }));
}

TEST_F(CCSessionScoresTest, ANewSessionGetsScoresOfItsOwn) {
    activatedSession();
    CCSessionScores* first = CCSessionScores::sharedInstance();
    first->postAchievement("ROME1", true, std::nullopt, false, "");
    // Both singletons are released, so the next session and scores object are built anew.
    CCSessionScores::releaseSharedInstance();
    CCPrivateSession::releaseSharedInstance();
    activatedSession();
    CCSessionScores* second = CCSessionScores::sharedInstance();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->achievementBuffer().previousValues()["ROME1"], Value(true))
        << "read back from the data store";
}

TEST_F(CCSessionScoresTest, ThePublicCallsSignIntoGameCenterAndNameTheFirstFriend) {
    CCPrivateSession& session = activatedSession();
    EXPECT_TRUE(QuilletSession::isGameCenterAvailableOnDevice());
    auto center = platform::gamekit::GameCenter::shared();
    center->setFriends({{"G:2", "Brutus"}, {"G:3", "Cassius"}});

    bool answeredWhileOff = false;
    QuilletSession::authenticateLocalPlayerWithCompletionHandler(
        [&](const auto&) { answeredWhileOff = true; });
    EXPECT_FALSE(center->isAuthenticated()) << "support is off until the game turns it on";

    session.activateQuilletSetting(5, Value("YES"));
    // Starts as an error, so the wait below ends only once the handler sets it to no error.
    std::optional<platform::Error> refusal{platform::Error("unset", 0, "")};
    QuilletSession::authenticateLocalPlayerWithCompletionHandler([&](const auto& error) { refusal = error; });
    ASSERT_TRUE(runUntil([&] { return !refusal; }));
    EXPECT_TRUE(center->isAuthenticated());
    // The call made while support was off is never answered, even after the loop has run.
    EXPECT_FALSE(answeredWhileOff);

    testsupport::LogCapture log;
    // Must log the alias of the first friend exactly once.
    QuilletSession::TEST_GameCenterFunc();
    ASSERT_TRUE(
        runUntil([&] { return std::ranges::count(log.lines(), std::string("player alias Brutus")) == 1; }));

    platform::gamekit::GameCenter::install(nullptr);
    // With no Game Center installed, the device reports it unavailable.
    EXPECT_FALSE(QuilletSession::isGameCenterAvailableOnDevice());
}

TEST_F(CCSessionScoresTest, ASwitchedPlayerHasTheirEarlierResultsCopiedToGameCenter) {
    RecordingInterface interface_;
    CCPrivateSession& session = activatedSession();
    session.setInterface(&interface_);
    session.activateQuilletSetting(5, Value("YES"));
    bool signedIn = false;
    QuilletSession::authenticateLocalPlayerWithCompletionHandler([&](const auto&) { signedIn = true; });
    ASSERT_TRUE(runUntil([&] { return signedIn; }));
    session.loginHandler().setActivatedUiProxy(true);
    // Cleared after sign-in and login, so only calls caused by the switch are counted.
    interface_.calls.clear();

    session.loginHandler().userWasSwitched();
    EXPECT_EQ(std::ranges::count(interface_.calls,
                                 std::string("popup Game Center Sync: Syncronising with Game Center")),
              1)
        << "the service's results of the new player are fetched for Game Center";
    // Detached so the session holds no pointer to the local interface once it goes out of scope.
    session.setInterface(nullptr);
}

}  // namespace
}  // namespace quillet::testing
