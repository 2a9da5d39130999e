// The game as a player meets it: the built executable in a virtual X server, clicked through from
// the main menu, the levels map and the Rome room into Rome's first level, whose chain a drag cuts
// until the level is won. The game's log tells where it is; the complete panel is kept as a
// screenshot in the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempFolder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWidth = 1024, kHeight = 768;

TEST(PlayerJourney, FromTheMainMenuToWinningRomesFirstLevel) {
    VirtualDisplay display(kWidth, kHeight);
    if (!display.ok()) GTEST_SKIP() << "no X server to play on: " << display.why();
    testsupport::TempFolder folder;
    GameProcess game(folder.path(), {.display = display.name()});
    // Screen points below are window points of the 1024 x 768 window (y down).
    ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
    display.click(512, 389);  // Play
    ASSERT_TRUE(game.waitFor("==== LevelMap is running")) << game.log();
    display.click(173, 278);  // the Rome room
    ASSERT_TRUE(game.waitFor("==== CivilizationRoom is running")) << game.log();
    display.click(131, 107);  // level 1
    ASSERT_TRUE(game.waitFor("==== Intro is running")) << game.log();
    display.click(512, 384);  // skips the intro
    ASSERT_TRUE(game.waitFor("Level civilization Rome")) << game.log();
    ASSERT_TRUE(game.waitFor("==== GameLevel is running")) << game.log();  // it takes touches now
    // The chain hangs at x 495 from y 700 down to 540 in GL points (the level sits 50 points up).
    display.drag(400, 148, 600, 148);
    ASSERT_TRUE(game.waitFor("Level complete", 30s)) << game.log();
    EXPECT_TRUE(display.waitUntilStill(10s)) << "the complete panel does not come to rest";
    const fs::path shot =
        fs::path(testsupport::bundleFolder()).parent_path() / "screenshots" / "level-complete.png";
    fs::create_directories(shot.parent_path());
    EXPECT_TRUE(display.saveScreenshot(shot.string()));
}

}  // namespace
}  // namespace e2e
