/*
 * Checks a GameCenter that keeps the player identifier, alias, scores and achievements in a file
 * in a temporary folder, and answers each request through a callback that runs from the main run
 * loop. Each test opens a center on that file, makes calls, and runs the main loop until a
 * callback or notification arrives. Opening the same path again shows what was saved.
 * ScriptedGameCenter lets a test choose, for each kind of call, whether it fails, stays silent or
 * answers on another thread. The last test round-trips score and achievement objects through keyed
 * archiving.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gamekit/ScriptedGameCenter.h"
#include "tests/support/TempFolder.h"

namespace platform::gamekit {
namespace {

using Call = GameCenter::Call;

class GameCenterTest : public ::testing::Test {
protected:
    // Announcements still on their way from an earlier test are delivered before this one.
    GameCenterTest() {
        // Pending main-loop work is drained first, so notifications queued by an earlier test
        // don't reach this test's observers.
        while (RunLoop::main().runOnce()) {
        }
    }

    std::string path() const { return (folder_.path() / "GameCenter").string(); }
    template <class Center = GameCenter>
    std::shared_ptr<Center> open() {
        // Every center opened in one test uses the same file, so a later open sees what an earlier
        // one saved.
        return std::make_shared<Center>(path());
    }
    /// Runs the main loop until the condition holds.
    static bool runUntil(const std::function<bool()>& condition) {
        // Returns whether the condition came to hold; the callers assert on it, so an answer that
        // never arrives fails the test.
        return RunLoop::main().runUntil(condition, 10);
    }
    // Gives the error passed to the authenticate callback, or nullopt on success; the EXPECT
    // inside flags a callback that never runs.
    static std::optional<Error> signIn(GameCenter& center) {
        bool answered = false;
        std::optional<Error> result;
        center.authenticate([&](const std::optional<Error>& error) {
            answered = true;
            result = error;
        });
        EXPECT_TRUE(runUntil([&] { return answered; }));
        return result;
    }

    testsupport::TempFolder folder_;
};

TEST_F(GameCenterTest, ThePlayerIdentifierIsMadeAtTheFirstSignInAndKeptAcrossRuns) {
    std::string first;
    {
        auto center = open();
        EXPECT_FALSE(center->playerID());
        EXPECT_FALSE(signIn(*center));
        ASSERT_TRUE(center->playerID());
        first = *center->playerID();
        EXPECT_EQ(first.rfind("G:", 0), 0u);
        center->setAlias("Marta");
    }
    auto again = open();
    // Being signed in is not saved, but the identifier and the alias are, as the checks after the
    // new sign-in show.
    EXPECT_FALSE(again->isAuthenticated()) << "signing in lasts one run";
    EXPECT_FALSE(signIn(*again));
    EXPECT_EQ(again->playerID(), first);
    EXPECT_EQ(again->alias(), "Marta");
}

TEST_F(GameCenterTest, SigningInAndOutIsAnnouncedOnTheMainLoop) {
    int heard = 0;
    NotificationCenter::defaultCenter().addObserver(this, GKPlayerAuthenticationDidChangeNotificationName,
                                                    nullptr, [&](const Notification&) { ++heard; });
    auto center = open();
    signIn(*center);
    // Signing in again while signed in posts nothing, so after the sign-out the count is exactly
    // 2; the extra runOnce shows no late third arrives.
    runUntil([&] { return heard == 1; });
    signIn(*center);  // already signed in: nothing changes
    center->signOut();
    runUntil([&] { return heard == 2; });
    RunLoop::main().runOnce();
    EXPECT_EQ(heard, 2);
    EXPECT_FALSE(center->playerID());
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(GameCenterTest, ReportsAreKeptInTheFileOnceSignedIn) {
    {
        auto center = open();
        std::vector<std::optional<Error>> answers;
        auto keep = [&](const std::optional<Error>& error) { answers.push_back(error); };
        // Before sign-in the report fails with a GKErrorDomain error, and nothing is stored.
        center->reportScore("board", 12, keep);  // nobody signed in
        runUntil([&] { return answers.size() == 1; });
        ASSERT_TRUE(answers[0]);
        EXPECT_EQ(answers[0]->domain(), GKErrorDomain);

        signIn(*center);
        // The score is larger than 32 bits can hold, so reading it back intact shows it is kept as
        // 64 bits.
        center->reportScore("board", 9'000'000'000, keep);
        center->reportAchievement("medal", 60, keep);
        // A lower percent after 60 is accepted without error, but the stored progress stays 60.
        center->reportAchievement("medal", 40, keep);
        runUntil([&] { return answers.size() == 4; });
        EXPECT_FALSE(answers[1] || answers[2] || answers[3]);
    }
    auto again = open();
    EXPECT_EQ(again->reportedScores(),
              (std::vector<std::pair<std::string, std::int64_t>>{{"board", 9'000'000'000}}));
    EXPECT_EQ(again->achievementPercent("medal"), 60.0) << "progress is never lowered";
    EXPECT_FALSE(again->achievementPercent("other"));
}

TEST_F(GameCenterTest, FriendsAreKnownOnceLoadedAndPlayersAreFoundAmongThem) {
    auto center = open();
    signIn(*center);
    center->setFriends({{"G:2", "Ana"}, {"G:3", "Ben"}});
    // Setting friends doesn't make them known: friends() stays empty until loadFriends answers.
    EXPECT_FALSE(center->friends());
    std::optional<std::vector<std::string>> ids;
    center->loadFriends([&](const auto& loaded, const auto&) { ids = loaded; });
    ASSERT_TRUE(runUntil([&] { return ids.has_value(); }));
    EXPECT_EQ(*ids, (std::vector<std::string>{"G:2", "G:3"}));
    EXPECT_EQ(center->friends(), ids);

    std::optional<std::vector<GKPlayer>> players;
    // The unknown identifier is dropped from the result, and the player is found under "Player"
    // because no alias was set.
    center->loadPlayers({"G:3", "G:unknown", *center->playerID()},
                        [&](const auto& found, const auto&) { players = found; });
    ASSERT_TRUE(runUntil([&] { return players.has_value(); }));
    EXPECT_EQ(*players, (std::vector<GKPlayer>{{"G:3", "Ben"}, {*center->playerID(), "Player"}}));
}

TEST_F(GameCenterTest, AnUnreadableFileStartsAfreshAndIsKeptBesideItBeforeAnythingIsWrittenOverIt) {
    // Signing in still succeeds with a new identifier, and the unreadable bytes are first copied
    // to a file named "GameCenter.unreadable-" plus a suffix.
    folder_.writeText("GameCenter", "not a property list");
    auto center = open();
    EXPECT_FALSE(signIn(*center));
    EXPECT_TRUE(center->playerID());
    EXPECT_TRUE(center->reportedScores().empty());
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        if (entry.path().filename().string().starts_with("GameCenter.unreadable-"))
            copies.push_back(entry.path());
    }
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ("not a property list", folder_.read(copies[0].filename().string()));
    auto again = open();
    signIn(*again);
    // A new center reads the saved state and gets the same identifier, so the new state replaced
    // the unreadable file.
    EXPECT_EQ(again->playerID(), center->playerID()) << "the new state was saved over the old file";
}

TEST_F(GameCenterTest, WithoutACopyOfAnUnreadableFileNothingIsWrittenOverIt) {
    // A folder can be neither read as the file nor copied as one.
    std::filesystem::create_directories(std::filesystem::path(path()) / "inside");
    auto center = open();
    EXPECT_FALSE(signIn(*center));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(path()) / "inside"));
}

TEST_F(GameCenterTest, ScriptedAnswersFailStaySilentOrArriveOnAnotherThread) {
    using Scripted = ScriptedGameCenter;
    auto center = open<Scripted>();
    // AskingLoop delivers the answer on the asking loop, the main loop here, where signIn's
    // runUntil can receive it.
    center->setAnswer(Call::Authenticate, {Scripted::Outcome::Fail, Scripted::Delivery::AskingLoop});
    std::optional<Error> failed = signIn(*center);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(center->isAuthenticated());

    center->setAnswer(Call::Authenticate, {Scripted::Outcome::Succeed, Scripted::Delivery::OtherThread});
    std::thread::id answeredOn;
    center->authenticate([&](const std::optional<Error>&) { answeredOn = std::this_thread::get_id(); });
    // The callback runs on a thread of its own; joining those threads makes sure answeredOn is set
    // before it is checked.
    center->joinAnswerThreads();
    EXPECT_NE(answeredOn, std::thread::id());
    EXPECT_NE(answeredOn, std::this_thread::get_id());
    EXPECT_TRUE(center->isAuthenticated());

    // A silent answer never calls back, yet the call is counted and no score is stored.
    center->setAnswer(Call::ReportScore, {Scripted::Outcome::Silent, Scripted::Delivery::AskingLoop});
    bool answered = false;
    center->reportScore("board", 1, [&](const auto&) { answered = true; });
    RunLoop::main().runOnce();
    EXPECT_FALSE(answered);
    EXPECT_EQ(center->callCount(Call::ReportScore), 1);
    EXPECT_TRUE(center->reportedScores().empty());
}

TEST_F(GameCenterTest, ReportObjectsArchiveAndReadBack) {
    registerArchiveClasses();
    auto score = Ref<GKScore>::adopt(new GKScore("board"));
    score->setValue(-42);
    auto achievement = Ref<GKAchievement>::adopt(new GKAchievement("medal"));
    achievement->setPercentComplete(99.5);
    KeyedArchiver archiver;
    archiver.encodeObjects("root", {score.get(), achievement.get()});
    std::optional<std::string> bytes = archiver.encodedData();
    ASSERT_TRUE(bytes);
    std::optional<KeyedUnarchiver> decoder = KeyedUnarchiver::fromData(*bytes);
    ASSERT_TRUE(decoder);
    std::vector<Ref<Object>> objects = decoder->decodeObjects("root");
    ASSERT_EQ(objects.size(), 2u);
    // The objects come back in the order they were encoded, each as its own class with the values
    // it had.
    auto* readScore = dynamic_cast<GKScore*>(objects[0].get());
    auto* readAchievement = dynamic_cast<GKAchievement*>(objects[1].get());
    ASSERT_TRUE(readScore && readAchievement);
    EXPECT_EQ(readScore->category(), "board");
    EXPECT_EQ(readScore->value(), -42);
    EXPECT_EQ(readAchievement->identifier(), "medal");
    EXPECT_EQ(readAchievement->percentComplete(), 99.5);
}

}  // namespace
}  // namespace platform::gamekit
