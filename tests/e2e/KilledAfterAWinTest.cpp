// The game killed (SIGKILL, no chance to save at the end) as soon as it says a level was won: the
// win's save is written on a thread of its own, so the kill can land before, during or after that
// write. Whichever it is, the preferences file is whole: the win's save, or the save before it (the
// first run's).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/support/TempFolder.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

TEST(KilledAfterAWin, TheProgressFileHoldsTheWinOrTheSaveBeforeIt) {
    VirtualDisplay display(1024, 768);
    if (!display.ok()) GTEST_SKIP() << "no X server to play on: " << display.why();
    testsupport::TempFolder folder;
    GameProcess game(folder.path(), {.display = display.name()});
    ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
    display.click(512, 389);  // play
    ASSERT_TRUE(game.waitFor("==== LevelMap is running")) << game.log();
    display.click(173, 278);  // Rome's room
    ASSERT_TRUE(game.waitFor("==== CivilizationRoom is running")) << game.log();
    display.click(131, 107);  // its first level
    ASSERT_TRUE(game.waitFor("==== Intro is running")) << game.log();
    display.click(512, 384);  // skips the intro
    ASSERT_TRUE(game.waitFor("==== GameLevel is running")) << game.log();
    display.waitUntilStill(3s);
    display.drag(400, 148, 600, 148);  // across the level's one chain
    ASSERT_TRUE(game.waitFor("Level completed: Rome 1", 30s)) << game.log();
    ASSERT_EQ(0, kill(game.pid(), SIGKILL));
    EXPECT_EQ(-1, game.waitForExit(10s)) << "ended by the signal";

    std::string error;
    const std::optional<platform::Value> saved =
        platform::PropertyList::readFile((game.configFolder() / "preferences.plist").string(), &error);
    ASSERT_TRUE(saved && saved->isDictionary()) << "a whole file: " << error;
    const platform::Value::Dictionary& values = saved->asDictionary();
    const bool won = values["Rome1_isCompleted"].boolValue();
    EXPECT_TRUE(values["Rome1_isOpen"].boolValue());
    EXPECT_EQ(won, values["Rome2_isOpen"].boolValue()) << "the win's save holds the next level open";
    EXPECT_EQ(won, values["Rome1_finalScore"].integerValue() > 0);
    for (const char* civilization : {"Rome", "Vikings", "Inca", "Bonus"})
        for (int n = 1; n <= 20; ++n)
            EXPECT_TRUE(values.find(civilization + std::to_string(n) + "_finalScore"))
                << "every level's keys, in either save: " << civilization << n;
}

}  // namespace
}  // namespace e2e
