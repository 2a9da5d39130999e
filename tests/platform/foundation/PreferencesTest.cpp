/*
 * Tests Preferences: lenient typed reads, and synchronize writing the whole dictionary to a
 * property-list file. Unreadable or non-dictionary files are logged, read as empty, and copied
 * aside before being replaced. Failed writes keep the changes and log once. Background saves go
 * through a writer thread and answer on the caller's run loop. Each test uses a fresh path in a
 * temporary folder and captures log lines. TearDown clears the configured preferences path and
 * resets standard so no state reaches the next test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

/// A fresh preferences file path in a private folder, and the log lines written meanwhile.
class PreferencesTest : public testing::Test {
protected:
    // Nothing here creates the config folder, so the first successful write happens in a folder
    // the code under test has to make.
    void SetUp() override { path_ = (folder_.path() / "config" / "preferences.plist").string(); }
    void TearDown() override {
        FileLocations::setPreferencesPath("");
        Preferences::resetStandard();
    }

    testsupport::TempFolder folder_;
    std::string path_;
    testsupport::LogCapture log_;
};

TEST_F(PreferencesTest, StoresValuesAndReadsThemLeniently) {
    Preferences preferences(path_);
    // Values of several types go in; the typed getters convert between them. "0.75" reads as a
    // float, 1200 as a double and as "1200", and true as "1".
    preferences.setObject("isSoundOn", true);
    preferences.setObject("score", 1200);
    preferences.setObject("volume", "0.75");
    preferences.setObject("name", "Ana");

    EXPECT_TRUE(preferences.boolForKey("isSoundOn"));
    EXPECT_EQ(1200, preferences.integerForKey("score"));
    EXPECT_FLOAT_EQ(0.75f, preferences.floatForKey("volume"));
    EXPECT_DOUBLE_EQ(1200, preferences.doubleForKey("score"));
    EXPECT_EQ("Ana", preferences.stringForKey("name"));
    EXPECT_EQ("1200", preferences.stringForKey("score"));
    EXPECT_EQ("1", preferences.stringForKey("isSoundOn"));  // a saved flag counts as present
    // A missing key reads as nullopt, false, 0 or a null Value, depending on the getter.
    EXPECT_EQ(std::nullopt, preferences.stringForKey("missing"));
    EXPECT_FALSE(preferences.boolForKey("missing"));
    EXPECT_EQ(0, preferences.integerForKey("missing"));
    EXPECT_TRUE(preferences.objectForKey("missing").isNull());

    preferences.setObject("list", Value(Value::Array{1, 2}));
    // An array has no string form, so stringForKey gives nullopt even though the key exists.
    EXPECT_EQ(std::nullopt, preferences.stringForKey("list"));
    preferences.removeObjectForKey("score");
    // Setting a null Value leaves the key reading as null, just as removeObjectForKey does.
    preferences.setObject("name", Value());
    EXPECT_TRUE(preferences.objectForKey("score").isNull());
    EXPECT_TRUE(preferences.objectForKey("name").isNull());
}

TEST_F(PreferencesTest, SynchronizeWritesTheWholeFileThatALaterRunReads) {
    {
        Preferences preferences(path_);
        preferences.setObject("Rome1_isCompleted", true);
        preferences.setObject("stars", Value(Value::Dictionary{{"Rome1", 3}}));
        EXPECT_FALSE(fs::exists(path_));  // nothing is written before synchronize
        ASSERT_TRUE(preferences.synchronize());
    }
    // A second object on the same path reads back what the first wrote, including the nested
    // dictionary. The empty log shows neither the write nor the read met a problem.
    Preferences again(path_);
    EXPECT_TRUE(again.boolForKey("Rome1_isCompleted"));
    EXPECT_EQ(3, again.objectForKey("stars")["Rome1"].intValue());
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PreferencesTest, ACorruptFileIsLoggedReadAsEmptyAndKeptUntilTheProgramWrites) {
    // A truncated property list. Reading fails, so the file is logged and treated as empty. Two
    // log lines are expected; only the first is checked here.
    folder_.writeText(path_, "<plist><dict><key>score</key><integer>9");
    Preferences preferences(path_);
    EXPECT_EQ(0, preferences.integerForKey("score"));
    ASSERT_EQ(2u, log_.lines().size());
    EXPECT_EQ("Preferences: ignoring unreadable file " + path_ +
                  ": malformed property list: unterminated <integer>",
              log_.lines()[0]);

    ASSERT_TRUE(preferences.synchronize());  // nothing changed: the file stays as it was
    // Byte for byte the same, since a save with nothing changed does not touch the file.
    EXPECT_EQ("<plist><dict><key>score</key><integer>9", folder_.read(path_));

    // Once something changes, the next save replaces the unreadable file with the current
    // dictionary.
    preferences.setObject("score", 10);
    ASSERT_TRUE(preferences.synchronize());
    EXPECT_EQ(10, Preferences(path_).integerForKey("score"));
}

TEST_F(PreferencesTest, AnUnreadableFileIsCopiedAsideUnderItsDateBeforeAnythingReplacesIt) {
    // The clock is fixed so the name suffix of the kept copy is predictable. The returned source
    // is put back once the save is done.
    const CalendarClock::Source previous = CalendarClock::setSource([] {
        return 1797000000.0 - kSecondsFrom1970To2001;  // 2026-12-11 14:40:00 UTC
    });
    const std::string damaged = "bplist00\x01 not really";
    const std::string copy = path_ + ".unreadable-20261211-144000";
    folder_.writeText(copy, "an older copy");  // never overwritten: the next free name is taken
    folder_.writeText(path_, damaged);

    // Reading logs the file as unreadable. The save then copies it aside before writing. copy is
    // already taken, so the next name, copy + "-2", is used.
    Preferences preferences(path_);
    preferences.setObject("Rome1_isCompleted", false);
    ASSERT_TRUE(preferences.synchronize());
    CalendarClock::setSource(previous);

    EXPECT_EQ(damaged, folder_.read(copy + "-2"));
    EXPECT_EQ("an older copy", folder_.read(copy));
    ASSERT_EQ(2u, log_.lines().size());
    EXPECT_EQ("Preferences: kept the unreadable file as " + copy + "-2", log_.lines()[1]);
    // The stored false reads back as "0".
    EXPECT_EQ("0", Preferences(path_).stringForKey("Rome1_isCompleted"));
}

TEST_F(PreferencesTest, WithoutACopyOfAnUnreadableFileNothingIsWrittenOverIt) {
    // A folder cannot be read as a file nor copied as one.
    fs::create_directories(fs::path(path_) / "inside");
    Preferences preferences(path_);
    preferences.setObject("level", 5);
    // The directory cannot be read or copied aside, so the save refuses and returns false. Of the
    // three log lines, the first is about reading; the second (logged at read time) and the third
    // (logged at save time) each say no copy could be kept.
    EXPECT_FALSE(preferences.synchronize());
    ASSERT_EQ(3u, log_.lines().size());
    for (const std::string& line : {log_.lines()[1], log_.lines()[2]}) {  // when read, and when saved
        EXPECT_EQ(0u, line.rfind("Preferences: cannot keep a copy of the unreadable file " + path_ + " (", 0))
            << line;
        EXPECT_TRUE(line.ends_with("); nothing is saved over it")) << line;
    }
    // The folder standing in for the file is left untouched.
    EXPECT_TRUE(fs::is_directory(fs::path(path_) / "inside"));

    fs::remove_all(path_);  // once it is gone there is nothing left to lose
    // With the path empty, the save writes the change made before the refusal.
    ASSERT_TRUE(preferences.synchronize());
    EXPECT_EQ(5, Preferences(path_).integerForKey("level"));
}

TEST_F(PreferencesTest, AFileThatIsNotADictionaryIsIgnored) {
    // A valid property list whose root is an array. It parses but is not a dictionary, so it is
    // ignored like a corrupt file.
    ASSERT_TRUE(PropertyList::writeFile(Value(Value::Array{1}), path_, PropertyList::Format::Xml));
    Preferences preferences(path_);
    EXPECT_TRUE(preferences.objectForKey("0").isNull());
    ASSERT_EQ(2u, log_.lines().size());
    EXPECT_EQ("Preferences: ignoring unreadable file " + path_ + ": not a dictionary", log_.lines()[0]);
}

TEST_F(PreferencesTest, AFailedWriteIsLoggedAndKeepsTheChangesForTheNextOne) {
    Preferences preferences(path_);
    preferences.setObject("level", 5);
    // A folder in the file's place cannot be replaced (not even by root).
    fs::create_directories(fs::path(path_) / "occupied");
    // The replace fails: one warning line is logged, the folder stays, and the parent holds only
    // it.
    EXPECT_FALSE(preferences.synchronize());
    ASSERT_EQ(1u, log_.lines().size());
    EXPECT_EQ(0u, log_.lines()[0].rfind("warning: Preferences: cannot save: cannot replace " + path_, 0))
        << log_.lines()[0];
    EXPECT_TRUE(fs::is_directory(fs::path(path_) / "occupied"));
    EXPECT_EQ(1,
              std::distance(fs::directory_iterator(fs::path(path_).parent_path()), fs::directory_iterator()));
    // A change that fails again adds nothing to the log.
    preferences.setObject("room", 2);
    EXPECT_FALSE(preferences.synchronize());
    EXPECT_EQ(1u, log_.lines().size());

    fs::remove_all(path_);
    // Once the obstacle is gone, both changes made during the failures are written and a recovery
    // line is logged.
    ASSERT_TRUE(preferences.synchronize());
    EXPECT_EQ(5, Preferences(path_).integerForKey("level"));
    EXPECT_EQ(2, Preferences(path_).integerForKey("room"));
    ASSERT_EQ(2u, log_.lines().size());
    EXPECT_EQ("Preferences: saved " + path_ + " again", log_.lines()[1]);
}

TEST_F(PreferencesTest, RefusesValuesWithoutAPropertyListForm) {
    Preferences preferences(path_);
    // An array holding a null Value has no property-list form. It raises with a reason naming the
    // key, and nothing is stored.
    EXPECT_RAISES(
        preferences.setObject("bad", Value(Value::Array{Value()})), "NSInvalidArgumentException",
        "Attempt to insert non-property list object for key bad (a null value has no property-list form)");
    EXPECT_TRUE(preferences.objectForKey("bad").isNull());
}

// Every thread saving at once, or every other one handing its saves to the writer thread.
TEST_F(PreferencesTest, ConcurrentChangesAndWritesLeaveAFileWithTheLastState) {
    // Each round uses its own key prefix so the second round cannot pass on values the first left
    // in the same file. Four threads each store 0 to 49 under their own key and save after every
    // change. In the background round, even-numbered threads hand saves to the writer and odd ones
    // save directly. The file must end with 49 for every key.
    for (const bool someInBackground : {false, true}) {
        SCOPED_TRACE(someInBackground ? "some in the background" : "all at once");
        const std::string round = someInBackground ? "background" : "immediate";
        Preferences preferences(path_);
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t)
            writers.emplace_back([&, t] {
                for (int i = 0; i < 50; ++i) {
                    preferences.setObject(round + std::to_string(t), i);
                    if (someInBackground && t % 2 == 0)
                        preferences.synchronizeInBackground();
                    else
                        preferences.synchronize();
                }
            });
        for (auto& writer : writers) writer.join();
        // Lets any background saves still queued finish before the file is reread.
        preferences.waitForWrites();
        Preferences reread(path_);
        for (int t = 0; t < 4; ++t) EXPECT_EQ(49, reread.integerForKey(round + std::to_string(t)));
    }
}

TEST_F(PreferencesTest, ABackgroundSaveWritesTheValuesOfItsCallAndAnswersOnTheCallersLoop) {
    Preferences preferences(path_);
    preferences.setObject("level", 1);
    std::vector<bool> answers;
    // The background save holds the values at the time of the call, so level 1 is written and the
    // later level 2 is not. Its answer is queued to the caller's loop, here main, and runs only
    // when that loop is pumped.
    preferences.synchronizeInBackground([&](bool saved) { answers.push_back(saved); });
    preferences.setObject("level", 2);  // after the call: not in its write
    preferences.waitForWrites();
    EXPECT_EQ(1, Preferences(path_).integerForKey("level"));
    EXPECT_TRUE(answers.empty()) << "the answer waits for the caller's loop";
    // Pumps the main loop until runOnce returns false.
    while (RunLoop::main().runOnce()) {
    }
    EXPECT_EQ(std::vector<bool>{true}, answers);

    // Nothing changed since: still answered, from the loop.
    preferences.setObject("level", 1);
    preferences.synchronizeInBackground();
    preferences.waitForWrites();
    // Nothing changed since the last save, yet the answer still comes through the loop rather than
    // at once, so answers keeps one entry until the loop is pumped.
    preferences.synchronizeInBackground([&](bool saved) { answers.push_back(saved); });
    EXPECT_EQ(1u, answers.size());
    while (RunLoop::main().runOnce()) {
    }
    EXPECT_EQ((std::vector<bool>{true, true}), answers);
}

TEST_F(PreferencesTest, ABackgroundSaveThatFailsAnswersFalseAndKeepsTheChangesForTheNextSave) {
    Preferences preferences(path_);
    preferences.setObject("level", 5);
    fs::create_directories(fs::path(path_) / "occupied");
    std::vector<bool> answers;
    // Three requests while the path is blocked. The test requires at least one answer, all false,
    // and a single logged warning.
    for (int i = 0; i < 3; ++i)
        preferences.synchronizeInBackground([&](bool saved) { answers.push_back(saved); });
    preferences.waitForWrites();
    while (RunLoop::main().runOnce()) {
    }
    ASSERT_FALSE(answers.empty());
    for (const bool saved : answers) EXPECT_FALSE(saved);
    ASSERT_EQ(1u, log_.lines().size()) << "logged once";
    EXPECT_EQ(0u, log_.lines()[0].rfind("warning: Preferences: cannot save: cannot replace " + path_, 0));

    fs::remove_all(path_);
    // After the obstacle is gone, a background save with no handler writes the kept level.
    preferences.synchronizeInBackground();
    preferences.waitForWrites();
    EXPECT_EQ(5, Preferences(path_).integerForKey("level"));
}

TEST_F(PreferencesTest, WhatWasHandedToTheWriterIsOnDiskWhenSynchronizeOrTheObjectEnds) {
    {
        Preferences preferences(path_);
        preferences.setObject("level", 3);
        preferences.synchronizeInBackground();
        // Nothing changed after the background save: synchronize has only that one to wait for.
        ASSERT_TRUE(preferences.synchronize());
        EXPECT_EQ(3, Preferences(path_).integerForKey("level"));
        // Many background saves are still queued when the object ends. The final 40 on disk shows
        // they were written by then, and the folder holds only the file.
        for (int i = 4; i <= 40; ++i) {
            preferences.setObject("level", i);
            preferences.synchronizeInBackground();
        }
    }
    EXPECT_EQ(40, Preferences(path_).integerForKey("level"));
    EXPECT_EQ(1,
              std::distance(fs::directory_iterator(fs::path(path_).parent_path()), fs::directory_iterator()))
        << "no temporary left behind";
}

TEST_F(PreferencesTest, StandardUsesTheConfiguredPathAndResetReloads) {
    // standard() is built from the configured path. resetStandard discards the instance, so the
    // next standard() reads the file afresh.
    FileLocations::setPreferencesPath(path_);
    Preferences::resetStandard();
    EXPECT_EQ(path_, Preferences::standard().path());
    EXPECT_EQ(&Preferences::standard(), &Preferences::standard());
    Preferences::standard().setObject("isMusicOn", false);
    Preferences::resetStandard();  // writes what changed
    EXPECT_EQ("0", Preferences::standard().stringForKey("isMusicOn"));
}

}  // namespace
}  // namespace platform
