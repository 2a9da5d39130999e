// The game as a player meets it: the built executable in a virtual X server, clicked through from
// the main menu, the levels map and the Rome room into Rome's first level, whose chain a drag cuts
// until the level is won; then, with progress saved before the start, the credits, every room, a
// level of the Vikings and of the Inca, and the bonus room's first level played until it is won. The game's
// log tells where it is; every screen is kept as a screenshot in the build folder (screenshots/e2e).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/ScreenShots.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/support/TempFolder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWidth = 1024, kHeight = 768;

// Screen points below are window points of the 1024 x 768 window (y down).
struct Point {
    int x, y;
};
constexpr Point kPlay{512, 389}, kOptions{950, 698}, kCredits{512, 193}, kClose{806, 658};
constexpr Point kRomeRoom{173, 278}, kVikingsRoom{510, 273}, kIncaRoom{845, 273}, kBonusRoom{267, 631};
constexpr Point kOfferNo{678, 561}, kFirstLevel{131, 107}, kRoomBack{79, 730};
constexpr Point kFirstBonusLevel{156, 192}, kPlatformButton{748, 374};
constexpr Point kPause{64, 732}, kContinue{512, 250}, kLevels{512, 397}, kSkip{286, 726}, kSkipNo{625, 548};

void click(VirtualDisplay& display, Point at) { display.click(at.x, at.y); }

TEST(PlayerJourney, FromTheMainMenuToWinningRomesFirstLevel) {
    VirtualDisplay display(kWidth, kHeight);
    if (!display.ok()) GTEST_SKIP() << "no X server to play on: " << display.why();
    testsupport::TempFolder folder;
    GameProcess game(folder.path(), {.display = display.name()});
    ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
    EXPECT_TRUE(keepScreenshot(display, "menu"));
    click(display, kPlay);
    ASSERT_TRUE(game.waitFor("==== LevelMap is running")) << game.log();
    EXPECT_TRUE(keepScreenshot(display, "map"));
    click(display, kBonusRoom);  // closed: the offer to open it
    EXPECT_TRUE(keepScreenshot(display, "bonus-offer"));
    click(display, kOfferNo);
    display.waitUntilStill(1s);
    click(display, kRomeRoom);
    ASSERT_TRUE(game.waitFor("==== CivilizationRoom is running")) << game.log();
    EXPECT_TRUE(keepScreenshot(display, "room-rome"));
    click(display, kFirstLevel);
    ASSERT_TRUE(game.waitFor("==== Intro is running")) << game.log();
    EXPECT_TRUE(keepScreenshot(display, "story-intro"));
    click(display, {512, 384});  // skips the intro
    ASSERT_TRUE(game.waitFor("Level civilization Rome")) << game.log();
    ASSERT_TRUE(game.waitFor("==== GameLevel is running")) << game.log();  // it takes touches now
    EXPECT_TRUE(keepScreenshot(display, "level-rome-1"));
    click(display, kPause);
    EXPECT_TRUE(keepScreenshot(display, "pause"));
    click(display, kContinue);
    display.waitUntilStill(3s);
    click(display, kSkip);
    EXPECT_TRUE(keepScreenshot(display, "skip"));
    click(display, kSkipNo);
    display.waitUntilStill(3s);
    // The chain hangs at x 495 from y 700 down to 540 in GL points (the level sits 50 points up).
    display.drag(400, 148, 600, 148);
    ASSERT_TRUE(game.waitFor("Level complete", 30s)) << game.log();
    EXPECT_TRUE(display.waitUntilStill(10s)) << "the complete panel does not come to rest";
    EXPECT_TRUE(keepScreenshot(display, "level-complete"));
}

/// Saved progress of a player twelve levels into each civilization, two diamonds each, who was
/// given the bonus room: every room open, and in each the first `openLevels` levels.
void writeProgress(const fs::path& configFolder, int openLevels = 13) {
    fs::create_directories(configFolder);
    std::ofstream plist(configFolder / "preferences.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    const auto entry = [&](const std::string& key, const std::string& value) {
        plist << "<key>" << key << "</key>" << value << "\n";
    };
    for (const char* civilization : {"Rome", "Vikings", "Inca", "Bonus"}) {
        for (int n = 1; n <= 20; ++n) {
            const std::string level = civilization + std::to_string(n);
            const bool done = n <= 12 && std::string(civilization) != "Bonus";
            entry(level + "_isOpen", n <= openLevels ? "<true/>" : "<false/>");
            entry(level + "_isCompleted", done ? "<true/>" : "<false/>");
            entry(level + "_finalScore", done ? "<integer>2900</integer>" : "<integer>0</integer>");
            entry(level + "_diamondsCollected", done ? "<integer>2</integer>" : "<integer>0</integer>");
        }
    }
    for (const char* flag : {"VikingsIsOpen", "IncaIsOpen", "GiftWasReceived", "isMusicOn", "isSoundOn"})
        entry(flag, "<true/>");
    plist << "</dict>\n</plist>\n";
}

TEST(PlayerJourney, TheCreditsEveryRoomALevelOfTheLaterCivilizationsAndTheFirstBonusLevelWon) {
    VirtualDisplay display(kWidth, kHeight);
    if (!display.ok()) GTEST_SKIP() << "no X server to play on: " << display.why();
    testsupport::TempFolder folder;
    writeProgress(folder.path() / "config" / "vantorals");
    GameProcess game(folder.path(), {.display = display.name()});
    ASSERT_TRUE(game.waitForNext("==== MainMenu is running")) << game.log();
    click(display, kOptions);
    display.waitUntilStill(3s);
    click(display, kCredits);
    EXPECT_TRUE(keepScreenshot(display, "credits"));
    click(display, kClose);
    display.waitUntilStill(3s);
    click(display, kClose);
    display.waitUntilStill(3s);
    click(display, kPlay);
    ASSERT_TRUE(game.waitForNext("==== LevelMap is running")) << game.log();
    EXPECT_TRUE(keepScreenshot(display, "map-open"));
    struct Room {
        const char* name;
        Point at;
    };
    for (const Room& room : {Room{"vikings", kVikingsRoom}, Room{"inca", kIncaRoom}}) {
        SCOPED_TRACE(room.name);
        click(display, room.at);
        ASSERT_TRUE(game.waitForNext("==== CivilizationRoom is running")) << game.log();
        EXPECT_TRUE(keepScreenshot(display, std::string("room-") + room.name));
        click(display, kFirstLevel);
        ASSERT_TRUE(game.waitForNext("==== GameLevel is running")) << game.log();
        EXPECT_TRUE(keepScreenshot(display, std::string("level-") + room.name + "-1"));
        // The pause menu's Levels leads back to the room, and the room's back button to the map.
        click(display, kPause);
        display.waitUntilStill(3s);
        click(display, kLevels);
        ASSERT_TRUE(game.waitForNext("==== CivilizationRoom is running")) << game.log();
        click(display, kRoomBack);
        ASSERT_TRUE(game.waitForNext("==== LevelMap is running")) << game.log();
    }
    click(display, kBonusRoom);
    ASSERT_TRUE(game.waitForNext("==== CivilizationRoom is running")) << game.log();
    EXPECT_TRUE(keepScreenshot(display, "room-bonus"));
    click(display, kFirstBonusLevel);
    ASSERT_TRUE(game.waitForNext("==== GameLevel is running")) << game.log();
    EXPECT_TRUE(keepScreenshot(display, "level-bonus-1"));
    // The button slides both platforms out from under the balls; the stroke that follows cuts both
    // chains. The balls reach the platforms' height some forty frames after the cut, and the
    // platforms are clear some twenty frames after the press, which the game takes before the stroke.
    click(display, kPlatformButton);
    display.drag(150, 150, 540, 150);
    ASSERT_TRUE(game.waitForNext("Level completed: Bonus 1", 30s)) << game.log();
    EXPECT_TRUE(display.waitUntilStill(10s)) << "the complete panel does not come to rest";
    EXPECT_TRUE(keepScreenshot(display, "level-complete-bonus"));
}

/// Where a room shows the button of level `number` (from 1): rows of 6, 7, 4 and 3 buttons in a
/// civilization's room, of 5, 3 and 2 in the bonus room.
Point levelButton(bool bonusRoom, int number) {
    struct Row {
        int count;
        float firstX, step;
    };
    const std::vector<Row> rows =
        bonusRoom ? std::vector<Row>{{5, 156, 174.4f}, {3, 212, 174.9f}, {2, 289, 167.3f}}
                  : std::vector<Row>{{6, 131, 154.5f}, {7, 81, 145.1f}, {4, 90, 147.9f}, {3, 226, 146.5f}};
    const float firstY = bonusRoom ? 192 : 107, rowStep = bonusRoom ? 208 : 167;
    int index = number - 1;
    for (std::size_t row = 0; row < rows.size(); index -= rows[row++].count) {
        if (index < rows[row].count)
            return {int(rows[row].firstX + index * rows[row].step), int(firstY + row * rowStep)};
    }
    return {0, 0};
}

// A slow stroke, one mouse sample a pixel (some land right on a chain's line), across both chains
// that hold Inca's first ball cuts both.
TEST(PlayerJourney, ASlowStrokeAcrossTwoChainsCutsBoth) {
    VirtualDisplay display(kWidth, kHeight);
    if (!display.ok()) GTEST_SKIP() << "no X server to play on: " << display.why();
    testsupport::TempFolder folder;
    writeProgress(folder.path() / "config" / "vantorals");
    GameProcess game(folder.path(), {.display = display.name()});
    ASSERT_TRUE(game.waitForNext("==== MainMenu is running")) << game.log();
    click(display, kPlay);
    ASSERT_TRUE(game.waitForNext("==== LevelMap is running")) << game.log();
    click(display, kIncaRoom);
    ASSERT_TRUE(game.waitForNext("==== CivilizationRoom is running")) << game.log();
    click(display, kFirstLevel);
    ASSERT_TRUE(game.waitForNext("==== GameLevel is running")) << game.log();
    display.waitUntilStill(3s);
    // The chains run from (384, 67) and (640, 67) down to the ball at (512, 259); near their tops,
    // at y 100, they stand at x 406 and 618, and the second stays near there while the ball swings
    // on it after the first is cut.
    display.drag(350, 100, 800, 100, 450);
    EXPECT_TRUE(game.waitForNext("---> chain cut", 10s)) << game.log();
    EXPECT_TRUE(game.waitForNext("---> chain cut", 10s)) << game.log();
    EXPECT_TRUE(keepScreenshot(display, "level-inca-1-both-chains-cut"));
}

// Closing the game (the system asks it to end, as when its window is closed) in a level tears the
// level down after the game's services are gone; whatever the level holds must go quietly.
TEST(PlayerJourney, ClosingTheGameInALevelOfEachKindOfGameObjectEndsItCleanly) {
    VirtualDisplay display(kWidth, kHeight);
    if (!display.ok()) GTEST_SKIP() << "no X server to play on: " << display.why();
    struct Case {
        const char* what;
        Point room;
        int level;
    };
    for (const Case& c : {
             Case{"Rome 7: a trampoline", kRomeRoom, 7},
             Case{"Rome 10: a cannon", kRomeRoom, 10},
             Case{"Rome 12: a crossbow", kRomeRoom, 12},
             Case{"Rome 14: a diamond on a circle", kRomeRoom, 14},
             Case{"Rome 15: a catapult", kRomeRoom, 15},
             Case{"Rome 19: a diamond on a line", kRomeRoom, 19},
             Case{"Vikings 5: the river and its oar", kVikingsRoom, 5},
             Case{"Vikings 7: a balloon", kVikingsRoom, 7},
             Case{"Inca 2: the bow", kIncaRoom, 2},
             Case{"Bonus 2: the candle and the skyrocket", kBonusRoom, 2},
         }) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder folder;
        writeProgress(folder.path() / "config" / "vantorals", 20);
        GameProcess game(folder.path(), {.display = display.name()});
        ASSERT_TRUE(game.waitForNext("==== MainMenu is running")) << game.log();
        click(display, kPlay);
        ASSERT_TRUE(game.waitForNext("==== LevelMap is running")) << game.log();
        click(display, c.room);
        ASSERT_TRUE(game.waitForNext("==== CivilizationRoom is running")) << game.log();
        click(display, levelButton(c.room.x == kBonusRoom.x && c.room.y == kBonusRoom.y, c.level));
        ASSERT_TRUE(game.waitForNext("==== GameLevel is running")) << game.log();
        display.waitUntilStill(2s);
        EXPECT_EQ(std::optional<int>(0), game.askToEnd(30s)) << game.log();
    }
}

}  // namespace
}  // namespace e2e
