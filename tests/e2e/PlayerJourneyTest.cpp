// The game as a player meets it: the built executable in a virtual X server, clicked through from
// the main menu, the levels map and the Rome room into Rome's first level, whose chain a drag cuts
// until the level is won; then, with progress saved before the start, the credits, every room, a
// level of the Vikings and of the Inca, and the bonus room's first level played until it is won. The game's
// log tells where it is; every screen is kept as a screenshot in the build folder (screenshots/e2e).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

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
/// given the bonus room: every room open.
void writeProgress(const fs::path& configFolder) {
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
            entry(level + "_isOpen", n <= 13 ? "<true/>" : "<false/>");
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

}  // namespace
}  // namespace e2e
