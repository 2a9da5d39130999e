/*
 * Tests the bridge between the score code and a scripted Game Center. Reports are queued per
 * player in the post manager: under "none" until someone signs in, then moved to that player's
 * queue and handed to the service two to a pass. The queue is read from and written to the
 * GCPostManager document. A refused report is skipped until a retry, and Game Center answers given
 * on another thread change the queue only on the main loop. Further cases cover the achievement
 * buffer mirroring reports, support switched off through setting 5, friend lookups and the hourly
 * sync that copies the service's stored results to Game Center.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/scores/CCAchievementBuffer.h"
#include "Quillet/core/scores/CCGameCenterBridge.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/gamekit/GameKit.h"
#include "tests/Quillet/core/scores/ScoresFixture.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using platform::Value;
using platform::gamekit::GKAchievement;
using platform::gamekit::GKScore;
using Call = platform::gamekit::GameCenter::Call;
using Scripted = platform::gamekit::ScriptedGameCenter;

class CCGameCenterBridgeTest : public ScoresFixture {
protected:
    // Every test here starts with Game Center support on, so a test about support being off must
    // switch it off itself, as WithSupportOffNothingHappens does by erasing setting 5.
    CCGameCenterBridgeTest() { enableGameCenter(); }

    /// Signs the local player in through the bridge and waits until the bridge knows the player.
    void signIn() {
        // Both the handler and the bridge's stored player ID are awaited, so callers can rely on
        // player() and on the queue having been moved. An ASSERT failure here returns from this
        // helper only, though gtest still marks the test failed.
        bool answered = false;
        bridge_.authenticateLocalPlayerWithCompletionHandler([&](const auto&) { answered = true; });
        ASSERT_TRUE(runUntil([&] { return answered && bridge_.gameCenterPlayerID().has_value(); }));
    }
    // Dereferences without a check, and the post manager is absent while support is off (see
    // WithSupportOffNothingHappens), so only call this when support is on.
    CCGameCenterPostManager& queue() { return *bridge_.gameCenterPostManager(); }
    /// The queued reports of a player: "category=value" for scores, "identifier:percent" for achievements.
    std::vector<std::string> queuedFor(const std::string& user) {
        std::vector<std::string> described;
        // A player with no entry gives an empty list, which is also how a drained and removed
        // queue looks here.
        auto found = queue().serverDataDictionary().find(user);
        if (found == queue().serverDataDictionary().end()) return described;
        for (const auto& report : found->second) {
            // Each report is tried against both types; one that is neither is left out of the
            // result rather than failing.
            if (const auto* score = dynamic_cast<const GKScore*>(report.get()))
                described.push_back(score->category() + "=" + std::to_string(score->value()));
            // The percentage is cast to int, so 99.9 reads as "99".
            if (const auto* achievement = dynamic_cast<const GKAchievement*>(report.get()))
                described.push_back(achievement->identifier() + ":" +
                                    std::to_string(static_cast<int>(achievement->percentComplete())));
        }
        return described;
    }
    // Dereferences the scripted service's optional ID, so it is only valid after a sign-in has
    // completed.
    std::string player() const { return *gameCenter_->playerID(); }
};

TEST_F(CCGameCenterBridgeTest, APassHandsTwoReportsAndTheNextGoesAfterOneSucceeds) {
    bridge_.startGameCenterPostManager();
    for (const char* id : {"gc.a", "gc.b", "gc.c"}) bridge_.doPostGameCenterAchievement(id, true);
    // With nobody signed in the three reports wait under "none" in the order posted, and nothing
    // is sent.
    EXPECT_EQ(queuedFor("none"), (std::vector<std::string>{"gc.a:100", "gc.b:100", "gc.c:100"}));
    EXPECT_EQ(gameCenter_->callCount(Call::ReportAchievement), 0) << "nobody signed in";

    signIn();
    // Signing in moves them to the player and starts a pass that hands over two; the third waits
    // until one of those succeeds.
    EXPECT_EQ(gameCenter_->callCount(Call::ReportAchievement), 2);
    EXPECT_EQ(queuedFor(player()).size(), 3u) << "moved from \"none\", nothing answered yet";
    // Waiting for the whole dictionary to empty, not just the player's list, shows that a drained
    // player's entry is removed.
    ASSERT_TRUE(runUntil([&] { return queue().serverDataDictionary().empty(); }));
    EXPECT_EQ(gameCenter_->callCount(Call::ReportAchievement), 3);
    for (const char* id : {"gc.a", "gc.b", "gc.c"}) EXPECT_EQ(gameCenter_->achievementPercent(id), 100.0);
}

TEST_F(CCGameCenterBridgeTest, TheNewestReportOfOneIdIsKept) {
    bridge_.startGameCenterPostManager();
    bridge_.doPostGameCenterAchievementProgress(40, "gc.a");
    bridge_.doPostGameCenterLeaderboardResult(12.9, "gc.lb");
    bridge_.doPostGameCenterAchievementProgress(60, "gc.a");
    bridge_.doPostGameCenterLeaderboardResult(-7.9, "gc.lb");
    // A second report of an id replaces the first: gc.a keeps 60 rather than 40, and the score
    // keeps -7.9, which reads back as -7 because the stored value is whole and the fraction is
    // dropped toward zero.
    EXPECT_EQ(queuedFor("none"), (std::vector<std::string>{"gc.a:60", "gc.lb=-7"}));
}

TEST_F(CCGameCenterBridgeTest, ReportsOfNoPlayerJoinThePlayersQueueAtSignInWithoutLoss) {
    signIn();
    const std::string first = player();
    // A silent answer leaves the score handed over but unanswered, so it is still queued under
    // this player after the sign-out.
    gameCenter_->setAnswer(Call::ReportScore, {Scripted::Outcome::Silent, Scripted::Delivery::AskingLoop});
    bridge_.doPostGameCenterLeaderboardResult(5, "gc.lb");
    gameCenter_->signOut();
    // The bridge notices the sign-out through the loop and drops both the player ID and the
    // secret.
    ASSERT_TRUE(runUntil([&] { return !bridge_.gameCenterPlayerID(); }));
    EXPECT_FALSE(bridge_.gameCenterSecret());
    bridge_.doPostGameCenterAchievement("gc.a", true);
    EXPECT_EQ(queuedFor("none"), (std::vector<std::string>{"gc.a:100"}));

    signIn();
    EXPECT_EQ(player(), first) << "the same player, kept";
    // The score already waiting for this player comes first, and the report made while nobody was
    // signed in is appended after it, leaving "none" empty.
    EXPECT_EQ(queuedFor(first), (std::vector<std::string>{"gc.lb=5", "gc.a:100"}));
    EXPECT_TRUE(queuedFor("none").empty());
    // The secret is rebuilt from the session's identity, the player and the fixture's device
    // identifier.
    EXPECT_EQ(bridge_.gameCenterSecret(),
              signatures::gameCenterSecret(session_scores_.identity, first, "UDID-1"));
}

TEST_F(CCGameCenterBridgeTest, TheQueueFileSurvivesAndABareArrayIsReadAsNoPlayer) {
    {
        // Writes the queue file as a keyed archive whose root is a plain array of one score worth
        // 77, with no player keys around it.
        auto score = platform::Ref<GKScore>::adopt(new GKScore("gc.lb"));
        score->setValue(77);
        platform::KeyedArchiver archiver;
        archiver.encodeObjects("root", {score.get()});
        ASSERT_TRUE(archiver.writeToFile((documents_.path() / "GCPostManager").string()));
    }
    bridge_.startGameCenterPostManager();
    EXPECT_EQ(queuedFor("none"), (std::vector<std::string>{"gc.lb=77"}));
    bridge_.doPostGameCenterAchievement("gc.a", false);

    // A second bridge over the same session reads the file again. Finding both reports, with no
    // loop run in between, shows that posting the achievement rewrote the file at once.
    CCGameCenterBridge again(session_scores_);
    again.startGameCenterPostManager();
    const auto& queues = again.gameCenterPostManager()->serverDataDictionary();
    ASSERT_EQ(queues.size(), 1u);
    EXPECT_EQ(queues.begin()->first, "none");
    EXPECT_EQ(queues.begin()->second.size(), 2u);
}

TEST_F(CCGameCenterBridgeTest, AnUnreadableQueueFileIsKeptAside) {
    // Text that is not an archive must leave an empty queue, a copy of the file with the same
    // contents set aside and at least one log line.
    documents_.writeText("GCPostManager", "not an archive");
    testsupport::LogCapture log;
    bridge_.startGameCenterPostManager();
    EXPECT_TRUE(queue().serverDataDictionary().empty());
    const std::vector<std::string> copies = documents_.unreadableCopiesOf("GCPostManager");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(documents_.read(copies[0]), "not an archive");
    ASSERT_FALSE(log.lines().empty());
}

TEST_F(CCGameCenterBridgeTest, AnswersFromAnotherThreadAreHandledOnTheMainLoop) {
    // OtherThread delivery answers from a separate thread, so the bridge must move back to the
    // main loop before calling the handler.
    gameCenter_->setAnswer(Call::Authenticate, {Scripted::Outcome::Succeed, Scripted::Delivery::OtherThread});
    std::optional<std::thread::id> handledOn;
    bridge_.authenticateLocalPlayerWithCompletionHandler(
        [&](const auto&) { handledOn = std::this_thread::get_id(); });
    // The state is on from the request until the answer has been handled.
    EXPECT_TRUE(bridge_.isLocalPlayerAuthenticating());
    // Joining ensures the answer thread has finished, so a handler that still has not run was
    // posted to the loop rather than called on that thread.
    gameCenter_->joinAnswerThreads();
    EXPECT_FALSE(handledOn) << "waits for the main loop";
    ASSERT_TRUE(runUntil([&] { return handledOn.has_value(); }));
    EXPECT_EQ(*handledOn, std::this_thread::get_id());
    EXPECT_FALSE(bridge_.isLocalPlayerAuthenticating());

    gameCenter_->setAnswer(Call::ReportScore, {Scripted::Outcome::Succeed, Scripted::Delivery::OtherThread});
    bridge_.doPostGameCenterLeaderboardResult(3, "gc.lb");
    ASSERT_TRUE(runUntil([&] { return gameCenter_->callCount(Call::ReportScore) == 1; }));
    gameCenter_->joinAnswerThreads();
    // After the answering thread has finished the report is still queued; only running the loop
    // removes it.
    EXPECT_EQ(queuedFor(player()).size(), 1u) << "the queue changes on the main loop only";
    ASSERT_TRUE(runUntil([&] { return queue().serverDataDictionary().empty(); }));
}

TEST_F(CCGameCenterBridgeTest, SigningInEndsTheAuthenticatingStateWhateverTheAnswer) {
    // AskingLoop delivery answers through the caller's loop, so each answer needs runUntil.
    gameCenter_->setAnswer(Call::Authenticate, {Scripted::Outcome::Fail, Scripted::Delivery::AskingLoop});
    std::vector<bool> failed;
    auto keep = [&](const std::optional<platform::Error>& error) { failed.push_back(error.has_value()); };
    bridge_.authenticateLocalPlayerWithCompletionHandler(keep);
    ASSERT_TRUE(runUntil([&] { return failed.size() == 1; }));
    EXPECT_FALSE(bridge_.isLocalPlayerAuthenticating());

    gameCenter_->setAnswer(Call::Authenticate, {Scripted::Outcome::Succeed, Scripted::Delivery::AskingLoop});
    bridge_.authenticateLocalPlayerWithCompletionHandler(keep);
    ASSERT_TRUE(runUntil([&] { return failed.size() == 2; }));
    bridge_.authenticateLocalPlayerWithCompletionHandler(keep);  // already signed in: answered at once
    // The first call saw an error and the later two did not, and none of them left the
    // authenticating state on.
    EXPECT_EQ(failed, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(bridge_.isLocalPlayerAuthenticating());
}

TEST_F(CCGameCenterBridgeTest, ARefusedReportIsLoggedKeptAndTriedAgainOnRetry) {
    signIn();
    // A Fail answer makes the service refuse the score.
    gameCenter_->setAnswer(Call::ReportScore, {Scripted::Outcome::Fail, Scripted::Delivery::AskingLoop});
    testsupport::LogCapture log;
    bridge_.doPostGameCenterLeaderboardResult(9, "gc.lb");
    // The log must hold this line, as spelled, followed directly by a line starting "Error: ".
    const std::string refused = "An error occured posting to the game center leaderboards";
    ASSERT_TRUE(runUntil(
        [&] { return std::find(log.lines().begin(), log.lines().end(), refused) != log.lines().end(); }));
    const auto line = std::find(log.lines().begin(), log.lines().end(), refused);
    ASSERT_NE(line + 1, log.lines().end());
    EXPECT_EQ((line + 1)->rfind("Error: ", 0), 0u);
    // A refused report is marked to be skipped, so a further pass sends nothing and the score
    // stays queued.
    queue().processOutstandingData();
    EXPECT_EQ(gameCenter_->callCount(Call::ReportScore), 1) << "skipped for the rest of the run";
    EXPECT_EQ(queuedFor(player()), (std::vector<std::string>{"gc.lb=9"}));

    gameCenter_->setAnswer(Call::ReportScore, {Scripted::Outcome::Succeed, Scripted::Delivery::AskingLoop});
    // retryAllPosts clears that mark; with the service now accepting, the score is sent once more
    // and removed.
    queue().retryAllPosts();
    ASSERT_TRUE(runUntil([&] { return queue().serverDataDictionary().empty(); }));
    // Only the accepted report is listed, not the refused one.
    EXPECT_EQ(gameCenter_->reportedScores(),
              (std::vector<std::pair<std::string, std::int64_t>>{{"gc.lb", 9}}));
}

TEST_F(CCGameCenterBridgeTest, TheBufferMirrorsReportsThatCarryAGameCenterId) {
    CCAchievementBuffer buffer(session_scores_, bridge_);
    // Only posts with a non-empty Game Center id are mirrored: "ach2", with an empty string, is
    // absent, and 250.75 reaches the queue as 250.
    buffer.postAchievement("ach", true, std::nullopt, false, std::string("gc.ach"));
    buffer.postAchievement("ach2", true, std::nullopt, false, std::string());
    buffer.postLeaderboardResult(250.75, "lb", false, std::string("gc.lb"), false);
    EXPECT_EQ(queuedFor("none"), (std::vector<std::string>{"gc.ach:100", "gc.lb=250"}));
}

TEST_F(CCGameCenterBridgeTest, OnlyCompleteProgressIsReportedToTheService) {
    CCAchievementBuffer buffer(session_scores_, bridge_);
    // Below 100 percent the progress goes to Game Center only, and the service queue the fixture
    // exposes stays empty.
    buffer.postAchievementProgress("ach", "gc.ach", 99.9, "Almost");
    EXPECT_TRUE(queuedURLs().empty());
    EXPECT_EQ(queuedFor("none"), (std::vector<std::string>{"gc.ach:99"}));
    // At 100 the progress is queued for the service once and replaces the 99.9 entry in the Game
    // Center queue. It also shows one popup and stores the text under the token.
    buffer.postAchievementProgress("ach", "gc.ach", 100.0, "Done it");
    EXPECT_EQ(queuedURLs().size(), 1u);
    EXPECT_EQ(queuedFor("none"), (std::vector<std::string>{"gc.ach:100"}));
    EXPECT_EQ(session_scores_.popups.size(), 1u);
    EXPECT_EQ(CCDataStore::sharedInstance()->textForToken("ach"), "Done it");
}

TEST_F(CCGameCenterBridgeTest, WithSupportOffNothingHappensAndDefaultsAreAnswered) {
    // Removing setting 5 turns support off, so every call below must do nothing or return its
    // default.
    session_scores_.settings.erase(5);
    bool called = false;
    bridge_.authenticateLocalPlayerWithCompletionHandler([&](const auto&) { called = true; });
    bridge_.doPostGameCenterAchievement("gc.a", true);
    // Runs the loop for a second, so any answer that would come through it has had its chance.
    runFor(1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(bridge_.gameCenterPostManager());
    // With support off the under-age check answers true.
    EXPECT_TRUE(bridge_.isGameCenterLocalPlayerUnderAge());
    EXPECT_FALSE(bridge_.getGameCenterLocalPlayerID());
    EXPECT_FALSE(bridge_.getGameCenterLocalPlayerFriendIDsList());
    EXPECT_FALSE(hasFile("GCPostManager"));

    session_scores_.settings[5] = Value(true);  // only the string "YES" turns it on
    EXPECT_FALSE(bridge_.isGameCenterSupportEnabled());
}

TEST_F(CCGameCenterBridgeTest, FriendsAndTheirPlayers) {
    signIn();
    // Friends set after sign-in are loaded only when asked for.
    gameCenter_->setFriends({{"G:2", "Ana"}, {"G:3", "Ben"}});
    EXPECT_FALSE(bridge_.getGameCenterLocalPlayerFriendIDsList()) << "a load starts";
    // The IDs become available once the load's answer has run on the loop.
    ASSERT_TRUE(runUntil([&] { return bridge_.getGameCenterLocalPlayerFriendIDsList().has_value(); }));
    std::optional<std::vector<platform::gamekit::GKPlayer>> players;
    // The handler's list must match the service's friends, IDs and aliases, in order.
    bridge_.getGameCenterLocalPlayerFriendsListWithCompletionHandler(
        [&](const auto& found, const auto&) { players = found; });
    ASSERT_TRUE(runUntil([&] { return players.has_value(); }));
    EXPECT_EQ(*players, (std::vector<platform::gamekit::GKPlayer>{{"G:2", "Ana"}, {"G:3", "Ben"}}));
}

TEST_F(CCGameCenterBridgeTest, ASyncIsAllowedOnceAnHourAndCopiesTheServicesResults) {
    // The sync fetches through the service, so the session is logged in and the fetch manager
    // running before the scripted replies are set.
    session_->loggedIn = true;
    CCFetchManager::sharedInstance()->startFetching();
    // The stored leaderboards mix a number and a string, and the achievements mix strings and a
    // number.
    service_.scriptReplies("game_center_leaderboards",
                           {documentReply("gkleaderboard", R"({"gc.lb":1234.5,"gc.text":"9"})")});
    service_.scriptReplies(
        "game_center_achievements",
        {documentReply("gkachievement", R"({"gc.a":"1","gc.b":"1.0","gc.c":"2","gc.d":1})")});
    signIn();
    setNow(1'800'000'000);
    bridge_.doGameCenterSync();
    using Popups = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(session_scores_.popups, (Popups{{"Game Center Sync", "Syncronising with Game Center"}}));
    // The sync is done once the historic achievement mark is "YES", gc.b has been reported and one
    // score has reached Game Center.
    ASSERT_TRUE(runUntil([&] {
        const Value mark =
            CCDataStore::sharedInstance()->valueForKey(datastore_keys::kPostedHistoricAchievementData);
        return mark == Value("YES") && gameCenter_->achievementPercent("gc.b").has_value() &&
               gameCenter_->reportedScores().size() == 1;
    }));
    // Only the numeric leaderboard value is reported, 1234.5 as 1234; the string "9" is not.
    EXPECT_EQ(gameCenter_->reportedScores(),
              (std::vector<std::pair<std::string, std::int64_t>>{{"gc.lb", 1234}}));
    // "1" reports 100 percent and "1.0" was reported above, while the string "2" and the number 1
    // are not reported at all.
    EXPECT_EQ(gameCenter_->achievementPercent("gc.a"), 100.0);
    EXPECT_FALSE(gameCenter_->achievementPercent("gc.c"));
    EXPECT_FALSE(gameCenter_->achievementPercent("gc.d"));
    EXPECT_EQ(CCDataStore::sharedInstance()->valueForKey(datastore_keys::kPostedHistoricLeaderboardData),
              Value("YES"));

    // 3599 seconds after the first sync, a new sync is refused with a popup.
    setNow(1'800'000'000 + 3599);
    bridge_.doGameCenterSync();
    EXPECT_EQ(session_scores_.popups.back(),
              (std::pair<std::string, std::string>{
                  "Game Center Sync", "Too soon since last sync, please try again in the future"}));
    // While a popup is on screen, a refused sync adds no new one.
    session_scores_.popupActive = true;
    bridge_.doGameCenterSync();
    EXPECT_EQ(session_scores_.popups.size(), 2u) << "no second popup over one on screen";
    session_scores_.popupActive = false;
    // 3601 seconds on, syncing is allowed again.
    setNow(1'800'000'000 + 3601);
    EXPECT_TRUE(bridge_.canSyncGameCenterData());
}

}  // namespace
}  // namespace quillet::testing
