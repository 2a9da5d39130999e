/*
 * Drives GameMechanics' saved progress through a preferences file on disk, set up by the
 * ProgressTest fixture, and checks both the getters and the raw values written to that file. Each
 * test calls init() or initSaveData first, since the progress keys exist only after that, and
 * relaunch() shows which values survive a fresh start. The posts captured in social_ and the lines
 * in log_ show which leaderboards and achievements a win sends and what is reported. Some tests
 * write keys straight into the store with completedBefore or setObject, so they can build a
 * history without playing every level.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/SavedProgress.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "platform/foundation/RunLoop.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/Classes/ProgressFixture.h"

namespace vantorals::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class GameMechanicsProgressTest : public ProgressTest {
protected:
    /// Saves levels first..last of the civilization as completed with the diamonds each.
    void completedBefore(const std::string& civilization, int first, int last, int diamonds) {
        // Writes only the completion and diamond keys, so the open flags and final scores of these
        // levels stay as init wrote them.
        for (int n = first; n <= last; ++n) {
            preferences().setObject(civilization + std::to_string(n) + "_isCompleted", true);
            preferences().setObject(civilization + std::to_string(n) + "_diamondsCollected", diamonds);
        }
    }
};

// On a fresh store every civilization, Bonus included, opens only level 1, and the Vikings and
// Inca rooms stay closed until they are unlocked.
TEST_F(GameMechanicsProgressTest, AFreshInstallOpensRomeOneWithSoundAndMusicOn) {
    GameMechanics::init();
    for (const char* civilization : {"Rome", "Vikings", "Inca", "Bonus"}) {
        EXPECT_TRUE(GameMechanics::getLevelIsOpen(civilization, 1)) << civilization;
        // Bonus is checked up to 20 as well, so its keys past level 10 must also read as closed.
        for (int n = 2; n <= 20; ++n) EXPECT_FALSE(GameMechanics::getLevelIsOpen(civilization, n));
        EXPECT_EQ(0, GameMechanics::getCivilizationLevelsCompleted(civilization));
    }
    EXPECT_FALSE(GameMechanics::getCivilizationIsOpen("Vikings"));
    EXPECT_FALSE(GameMechanics::getCivilizationIsOpen("Inca"));
    EXPECT_TRUE(GameMechanics::isSoundOn());
    EXPECT_TRUE(GameMechanics::isMusicOn());
    EXPECT_FALSE(GameMechanics::giftWasReceived());
    // Music starts at full volume because the music switch starts on.
    EXPECT_FLOAT_EQ(1.0f, nimbrelsound::SimpleAudioEngine::sharedEngine()->backgroundMusicVolume());

    // Written to disk at once, every key as the game names it.
    EXPECT_EQ("0", savedValue("Rome1_isCompleted"));
    EXPECT_EQ("1", savedValue("Bonus1_isOpen"));
    EXPECT_EQ("0", savedValue("Inca20_finalScore"));
    EXPECT_EQ("0", savedValue("Bonus20_diamondsCollected"));
    EXPECT_EQ("0", savedValue("VikingsIsOpen"));
    for (const char* counter : {"chainsCut", "droppedCorrectBalls", "droppedWrongBalls", "shotACrossbow",
                                "shotACannon", "shotABow"})
        EXPECT_EQ("0", savedValue(counter)) << counter;
    EXPECT_EQ("1", savedValue("isMusicOn"));
    EXPECT_EQ("1", savedValue("isSoundOn"));
    EXPECT_EQ("0", savedValue("GiftWasReceived"));
    // Keys stop at level 20 for each civilization, so the first run creates no level 21 key.
    EXPECT_EQ(std::nullopt, savedValue("Rome21_isOpen"));
    // Setting up the first run posts nothing to the social service.
    EXPECT_TRUE(social_.posts.empty());
}

// A relaunch reads back the win, the level it opened and the music switch, and the saved switch
// also brings back a silent music volume.
TEST_F(GameMechanicsProgressTest, ALaterLaunchKeepsWhatWasSaved) {
    GameMechanics::init();
    GameMechanics::levelIsCompleted("Rome", 1, 2999, 2);
    GameMechanics::changeIsMusicOn();
    relaunch();
    EXPECT_TRUE(GameMechanics::getLevelIsCompleted("Rome", 1));
    EXPECT_TRUE(GameMechanics::getLevelIsOpen("Rome", 2));
    EXPECT_FALSE(GameMechanics::isMusicOn());
    EXPECT_FLOAT_EQ(0.0f, nimbrelsound::SimpleAudioEngine::sharedEngine()->backgroundMusicVolume());
}

TEST_F(GameMechanicsProgressTest, ADamagedFileIsKeptAsideBeforeTheFirstRunDataReplacesIt) {
    // The plist is cut off mid-dict so it cannot be parsed, and init must treat it as unreadable
    // rather than fail.
    const std::string damaged = "<plist><dict><key>Rome1_isCompleted</key><true/>";  // cut short
    folder_.writeText(path_, damaged);
    GameMechanics::init();

    EXPECT_TRUE(GameMechanics::getLevelIsOpen("Rome", 1));
    std::vector<fs::path> copies;
    // Searches for copies whose name starts with the prefix: rfind at position 0 is a starts-with
    // test, and the text after the dash is not compared.
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
        if (entry.path().filename().string().rfind("preferences.plist.unreadable-", 0) == 0)
            copies.push_back(entry.path());
    }
    // Exactly one copy must exist, and it must hold the damaged bytes unchanged, which shows the
    // first-run data did not overwrite it.
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(damaged, folder_.read(copies[0].string()));
    ASSERT_GE(log_.lines().size(), 2u);
    // The first log line only has to start with this text, while the second must match in full and
    // name the copy found above.
    EXPECT_EQ(0u, log_.lines()[0].rfind("Preferences: ignoring unreadable file " + path_, 0));
    EXPECT_EQ("Preferences: kept the unreadable file as " + copies[0].string(), log_.lines()[1]);
}

TEST_F(GameMechanicsProgressTest, LeaderboardsArePostedOnlyWhenTheScoreImproves) {
    // The tablet idiom selects the tablet leaderboard ids.
    ScopedIdiom tablet(platform::UserInterfaceIdiom::Pad);
    GameMechanics::init();
    completedBefore("Vikings", 1, 1, 0);
    // Vikings 1 already holds 500, so each post is 500 above the play: 500 + 1800 = 2300, and
    // later 500 + 2100 = 2600.
    preferences().setObject("Vikings1_finalScore", 500);
    struct Play {
        int score;
        int diamonds;
        int savedScore;
        int savedDiamonds;
        Strings posts;
    };
    const Play plays[] = {
        // First completion: saved as played, the next level opens, both leaderboards posted.
        {1800,
         1,
         1800,
         1,
         {"leaderboard vantorals.tablet.leaderboard.vikings 2300",
          "leaderboard vantorals.tablet.leaderboard.total 2300"}},
        // Lower score but more diamonds: the diamonds are kept, nothing is posted.
        {1500, 2, 1800, 2, {}},
        // Equal score: no improvement.
        {1800, 0, 1800, 2, {}},
        // Better score with fewer diamonds: the score improves, the diamonds stay.
        {2100,
         1,
         2100,
         2,
         {"leaderboard vantorals.tablet.leaderboard.vikings 2600",
          "leaderboard vantorals.tablet.leaderboard.total 2600"}},
    };
    // The rows run in order, and each row replays Vikings 2 on top of what the row before it
    // saved.
    for (const Play& play : plays) {
        SCOPED_TRACE(play.score);
        // Posts are cleared on every play, so each row sees only what its own call posted.
        social_.posts.clear();
        GameMechanics::levelIsCompleted("Vikings", 2, play.score, play.diamonds);
        EXPECT_EQ(play.posts, social_.posts);
        EXPECT_TRUE(GameMechanics::getLevelIsCompleted("Vikings", 2));
        EXPECT_EQ(play.savedScore, GameMechanics::getLevelFinalScore("Vikings", 2));
        EXPECT_EQ(play.savedDiamonds, GameMechanics::getLevelDiamondsCollected("Vikings", 2));
        EXPECT_TRUE(GameMechanics::getLevelIsOpen("Vikings", 3));
    }
    // After the last row, 2100 is on disk and two Vikings levels count as completed (level 1 from
    // completedBefore, plus level 2). The diamonds sum to 0 + 2 = 2, and the total score is 500 +
    // 2100 = 2600.
    EXPECT_EQ("2100", savedValue("Vikings2_finalScore"));
    EXPECT_EQ(2, GameMechanics::getCivilizationLevelsCompleted("Vikings"));
    EXPECT_EQ(2, GameMechanics::getCivilizationDiamondsCollected("Vikings"));
    EXPECT_EQ(2600, GameMechanics::getTotalScore());
}

TEST_F(GameMechanicsProgressTest, ThePhoneUsesItsOwnLeaderboardIds) {
    ScopedIdiom phone(platform::UserInterfaceIdiom::Phone);
    GameMechanics::init();
    // With no other scores saved, both phone boards receive the level's own 999.
    GameMechanics::levelIsCompleted("Bonus", 1, 999, 0);
    EXPECT_EQ((Strings{"leaderboard vantorals.phone.leaderboard.bonus 999",
                       "leaderboard vantorals.phone.leaderboard.total 999"}),
              social_.posts);
}

TEST_F(GameMechanicsProgressTest, WhichLevelAFirstCompletionOrASkipOpens) {
    GameMechanics::init();
    struct Case {
        bool skip;
        std::string civilization;
        int number;
        std::string opened;  // "" when no key of a next level is written
    };
    // Completing Rome 20 writes no Rome21 key, but completing Bonus 10 or skipping Vikings 20
    // writes an open key one past the last level. A skip opens the next level without marking its
    // own level completed.
    const Case cases[] = {
        {false, "Rome", 19, "Rome20_isOpen"},   {false, "Rome", 20, ""},
        {false, "Bonus", 10, "Bonus11_isOpen"},  // written although the room has 10 levels
        {true, "Inca", 4, "Inca5_isOpen"},      {true, "Vikings", 20, "Vikings21_isOpen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.civilization + std::to_string(c.number));
        const std::string next = c.civilization + std::to_string(c.number + 1) + "_isOpen";
        // NE rather than EQ is used because the key may be absent as well as "0".
        EXPECT_NE("1", savedValue(next));
        if (c.skip)
            GameMechanics::levelIsSkipped(c.civilization, c.number);
        else
            GameMechanics::levelIsCompleted(c.civilization, c.number, 999, 0);
        // A level counts as completed exactly when the case was not a skip.
        EXPECT_EQ(c.skip, !GameMechanics::getLevelIsCompleted(c.civilization, c.number));
        if (!c.opened.empty())
            EXPECT_EQ("1", savedValue(c.opened));
        else
            EXPECT_NE("1", savedValue(next));
    }
}

// Each case resets with initSaveData(true), writes a history of levels completed with 2 diamonds
// each, then wins one level and compares the achievements that single win posted, in posting
// order.
TEST_F(GameMechanicsProgressTest, CompletionAchievementsAreEvaluatedOnEveryWin) {
    struct Before {
        std::string civilization;
        int lastLevel;  // levels 1 to this one were completed with 2 diamonds each
    };
    struct Case {
        std::string name;
        std::vector<Before> before;
        std::string civilization;
        int number;
        int diamonds;
        Strings earned;
    };
    // Diamond sums decide the collector achievements. Rome 1-7 give 14, so one more makes 15 and
    // zero leaves 14. Rome 1-19 give 38, so 2 more make 40 with Rome Collector, and 1 more makes
    // 39 without it. In the bonus case 18 + 40 + 40 + 2 = 100 gives Advanced Collector, and in the
    // last case 40 + 40 + 38 + 2 = 120 gives Master Collector.
    const Case cases[] = {
        {"fifteen diamonds", {{"Rome", 7}}, "Rome", 8, 1, {"Beginner Collector"}},
        {"fourteen diamonds", {{"Rome", 7}}, "Rome", 8, 0, {}},
        {"Rome conquered and collected",
         {{"Rome", 19}},
         "Rome",
         20,
         2,
         {"Beginner Collector", "Rome Conquered", "Rome Collector"}},
        {"Rome conquered short of a diamond",
         {{"Rome", 19}},
         "Rome",
         20,
         1,
         {"Beginner Collector", "Rome Conquered"}},
        {"bonus room",
         {{"Bonus", 9}, {"Vikings", 20}, {"Inca", 20}},
         "Bonus",
         10,
         2,
         {"Beginner Collector", "Advanced Collector", "Vikings Conquered", "Inca Conquered",
          "China Conquered", "Viking Collector", "Inca Collector", "China Collector"}},
        {"every diamond",
         {{"Rome", 20}, {"Vikings", 20}, {"Inca", 19}},
         "Inca",
         20,
         2,
         {"Beginner Collector", "Advanced Collector", "Master Collector", "Rome Conquered",
          "Vikings Conquered", "Inca Conquered", "Rome Collector", "Viking Collector", "Inca Collector"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameMechanics::initSaveData(true);
        for (const Before& before : c.before) completedBefore(before.civilization, 1, before.lastLevel, 2);
        social_.posts.clear();
        GameMechanics::levelIsCompleted(c.civilization, c.number, 999, c.diamonds);
        // The list holds every achievement true after the win, not only the new ones. The bonus
        // case posts the Vikings and Inca ones for rooms completed earlier, and the China ones for
        // Bonus.
        EXPECT_EQ(c.earned, social_.achievements());
    }
    // A replay that improves nothing still posts what holds.
    social_.posts.clear();
    // Replays Inca 20 after the last case with a score of 1, below the 999 kept, so no leaderboard
    // is posted. The nine achievements of that case still hold and are all posted again.
    GameMechanics::levelIsCompleted("Inca", 20, 1, 0);
    EXPECT_EQ(9u, social_.achievements().size());
    EXPECT_EQ(social_.achievements().size(), social_.posts.size()) << "no leaderboard";
}

// The achievements posted on each call are collected as "call: name", so every threshold is
// checked by the call number that reached it.
TEST_F(GameMechanicsProgressTest, CountersStopAtTheirCapsAndPostAtTheirThresholds) {
    GameMechanics::init();
    struct Case {
        void (*count)();
        std::string key;
        int cap;
        Strings earned;  // "call number: achievement"
    };
    const Case cases[] = {
        {GameMechanics::chainWasCut,
         "chainsCut",
         300,
         {"20: Starter Slicer", "150: Amateur Slicer", "300: Professional Slicer"}},
        {GameMechanics::wasDroppedCorrectBall,
         "droppedCorrectBalls",
         150,
         {"15: In the right place", "100: Thinker", "150: Puzzle Solver"}},
        {GameMechanics::wasDroppedWrongBall, "droppedWrongBalls", 5, {"5: Color-blind"}},
        {GameMechanics::addShotACrossbow, "shotACrossbow", 15, {"15: Crossbow Shooter"}},
        {GameMechanics::addShotACannon, "shotACannon", 20, {"20: Gunner"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Strings earned;
        // Runs cap + 2 calls, for example 302 chain cuts, so the two calls past the cap show the
        // count stays put and nothing new is posted.
        for (int call = 1; call <= c.cap + 2; ++call) {
            social_.posts.clear();
            c.count();
            for (const std::string& achievement : social_.achievements())
                earned.push_back(std::to_string(call) + ": " + achievement);
        }
        EXPECT_EQ(c.earned, earned);
        EXPECT_EQ(c.cap, preferences().integerForKey(c.key)) << "never past the cap";
        // The last log line shows the saved count plus one, so once the count sits at the cap it
        // reads cap + 1, for example chainsCut = 301.
        EXPECT_EQ("ACHIEV STAT " + c.key + " = " + std::to_string(c.cap + 1), log_.lines().end()[-1])
            << "the saved count plus one is logged";
    }
}

// Counting changes the store without writing the file: chainsCut reads "0" on disk until
// changeIsSoundOn saves, and that save carries both counters.
TEST_F(GameMechanicsProgressTest, CountersAreSavedByTheNextWriterThatSaves) {
    GameMechanics::init();
    GameMechanics::chainWasCut();
    GameMechanics::addShotACannon();
    EXPECT_EQ("0", savedValue("chainsCut"));
    GameMechanics::changeIsSoundOn();
    EXPECT_EQ("1", savedValue("chainsCut"));
    EXPECT_EQ("1", savedValue("shotACannon"));
}

TEST_F(GameMechanicsProgressTest, AWinThatCannotBeSavedIsReportedAndSavedWithTheNextOne) {
    int failures = 0;
    // The handler counts the save failures reported for this test.
    SavedProgress::setSaveFailedHandler([&] { ++failures; });
    GameMechanics::init();
    // As when the config folder became read-only: the file cannot be replaced (not even by root).
    fs::remove(path_);
    // A directory with a child sits at the file's path, so the file cannot be replaced even with
    // full permissions.
    fs::create_directories(fs::path(path_) / "occupied");
    GameMechanics::levelIsCompleted("Rome", 1, 5000, 2);
    // Waits for the writer so the failure has already happened, yet the count stays zero until
    // runOnce dispatches it on the main loop.
    preferences().waitForWrites();
    EXPECT_EQ(0, failures) << "told on the main loop, not from the writer thread";
    platform::RunLoop::main().runOnce();
    EXPECT_GE(failures, 1);
    int warnings = 0;
    for (const std::string& line : log_.lines())
        if (line.rfind("warning: Preferences: cannot save: cannot replace " + path_, 0) == 0) ++warnings;
    EXPECT_EQ(1, warnings) << "where and why, once";
    EXPECT_TRUE(GameMechanics::getLevelIsCompleted("Rome", 1)) << "kept for the next save";

    // Once the folder is gone the next win saves, and that file also holds Rome 1 from the failed
    // save.
    fs::remove_all(path_);  // writable again
    GameMechanics::levelIsCompleted("Rome", 2, 4000, 1);
    EXPECT_EQ("1", savedValue("Rome1_isCompleted"));
    EXPECT_EQ("1", savedValue("Rome2_isCompleted"));
    EXPECT_EQ("1", savedValue("Rome3_isOpen"));
    // The handler is cleared here because its lambda captures a local of this test.
    SavedProgress::setSaveFailedHandler(nullptr);
}

// Reset clears levels, scores, rooms and counters. The music and sound switches, turned off before
// the reset, stay off, and the gift flag stays set.
TEST_F(GameMechanicsProgressTest, ResetClearsProgressAndCountersButKeepsTheSwitches) {
    GameMechanics::init();
    GameMechanics::levelIsCompleted("Rome", 1, 2000, 1);
    GameMechanics::unlockCivilizationRoom("Vikings");
    GameMechanics::unlockCivilizationRoom("Inca");
    GameMechanics::chainWasCut();
    GameMechanics::changeIsMusicOn();
    GameMechanics::changeIsSoundOn();
    GameMechanics::setGiftWasReceived(true);

    GameMechanics::resetProgress();
    EXPECT_FALSE(GameMechanics::getLevelIsCompleted("Rome", 1));
    EXPECT_FALSE(GameMechanics::getLevelIsOpen("Rome", 2));
    EXPECT_EQ(0, GameMechanics::getTotalScore());
    EXPECT_FALSE(GameMechanics::getCivilizationIsOpen("Vikings"));
    EXPECT_FALSE(GameMechanics::getCivilizationIsOpen("Inca"));
    EXPECT_EQ("0", savedValue("chainsCut"));
    EXPECT_FALSE(GameMechanics::isMusicOn());
    EXPECT_FALSE(GameMechanics::isSoundOn());
    EXPECT_TRUE(GameMechanics::giftWasReceived());
    // The kept music switch is written to disk as "0".
    EXPECT_EQ("0", savedValue("isMusicOn"));
}

TEST_F(GameMechanicsProgressTest, RoomsGiftAndSwitches) {
    GameMechanics::init();
    GameMechanics::unlockCivilizationRoom("Inca");
    EXPECT_TRUE(GameMechanics::getCivilizationIsOpen("Inca"));
    // Unlocking Inca logs nothing about Vikings, and only unlocking Vikings logs the line and
    // saves VikingsIsOpen.
    EXPECT_TRUE(log_.lines().end()[-1] != "VIKINGS IS OPEN");
    GameMechanics::unlockCivilizationRoom("Vikings");
    EXPECT_EQ("VIKINGS IS OPEN", log_.lines().end()[-1]);
    EXPECT_EQ("1", savedValue("VikingsIsOpen"));

    // Only a true gift posts Explorer.
    GameMechanics::setGiftWasReceived(false);
    EXPECT_TRUE(social_.posts.empty());
    GameMechanics::setGiftWasReceived(true);
    EXPECT_EQ(Strings{"Explorer"}, social_.achievements());
    EXPECT_EQ("1", savedValue("GiftWasReceived"));

    nimbrelsound::SimpleAudioEngine* audio = nimbrelsound::SimpleAudioEngine::sharedEngine();
    // The music volume follows changeMusicVolume only while music is on. Turning music off sets 0,
    // and a volume change while it is off stays at 0. Turning music on again gives 1.0, not the
    // last volume asked for.
    GameMechanics::changeMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(0.25f, audio->backgroundMusicVolume());
    GameMechanics::changeIsSoundOn();
    EXPECT_FLOAT_EQ(0.25f, audio->backgroundMusicVolume()) << "the sound switch leaves lowered music alone";
    EXPECT_EQ("0", savedValue("isSoundOn"));
    GameMechanics::changeIsMusicOn();
    EXPECT_FLOAT_EQ(0.0f, audio->backgroundMusicVolume());
    GameMechanics::changeMusicVolume(0.5f);  // music off: stays silent
    EXPECT_FLOAT_EQ(0.0f, audio->backgroundMusicVolume());
    GameMechanics::changeIsMusicOn();
    EXPECT_FLOAT_EQ(1.0f, audio->backgroundMusicVolume());
    // Calling setIsSoundOn(false) while sound is already off still leaves "0" on disk.
    GameMechanics::setIsSoundOn(false);
    EXPECT_EQ("0", savedValue("isSoundOn"));
}

TEST_F(GameMechanicsProgressTest, OpenAllLevelsAndCleanSaveData) {
    GameMechanics::init();
    // Marks every Inca level completed and opens Bonus 20 and the Vikings room, without adding to
    // the total score.
    GameMechanics::openAllLevels();
    EXPECT_EQ(20, GameMechanics::getCivilizationLevelsCompleted("Inca"));
    EXPECT_TRUE(GameMechanics::getLevelIsOpen("Bonus", 20));
    EXPECT_TRUE(GameMechanics::getCivilizationIsOpen("Vikings"));
    EXPECT_EQ(0, GameMechanics::getTotalScore());

    // Removes the keys from the file, so the next launch finds no data and writes the first-run
    // defaults again.
    GameMechanics::cleanSaveData();
    EXPECT_EQ(std::nullopt, savedValue("Rome1_isCompleted"));
    EXPECT_EQ(std::nullopt, savedValue("isSoundOn"));
    EXPECT_EQ(std::nullopt, savedValue("shotABow"));
    relaunch();  // counts as a first run again
    EXPECT_TRUE(GameMechanics::isSoundOn());
    EXPECT_TRUE(GameMechanics::getLevelIsOpen("Rome", 1));
}

TEST_F(GameMechanicsProgressTest, AbsurdSavedNumbersCannotOverflowTheSums) {
    GameMechanics::init();
    completedBefore("Rome", 1, 20, 0);
    // Every final score and one counter are set to INT64_MAX.
    for (int n = 1; n <= 20; ++n)
        preferences().setObject("Rome" + std::to_string(n) + "_finalScore", INT64_MAX);
    preferences().setObject("chainsCut", INT64_MAX);
    // The twenty scores must sum to 200'000'000 rather than wrap around.
    EXPECT_EQ(200'000'000, GameMechanics::getTotalScore());
    // A further cut must leave the counter at INT64_MAX.
    GameMechanics::chainWasCut();
    EXPECT_EQ(INT64_MAX, preferences().integerForKey("chainsCut"));
}

}  // namespace
}  // namespace vantorals::test
