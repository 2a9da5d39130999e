// The game as a desktop program under a window manager: closing its window, running without a
// display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/e2e/WindowManager.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// A virtual display of a laptop's size with a window manager on it.
class DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        if (!display_.ok()) GTEST_SKIP() << "no X server: " << display_.why();
        manager_.emplace(display_.name());
        if (!manager_->ok()) GTEST_SKIP() << "no window manager (is openbox installed?)";
    }

    /// Waits until the window manager lists the game's window.
    bool waitForWindow() {
        return testsupport::waitUntil(
            [&] { return manager_->control("-l").find("Vantorals") != std::string::npos; }, 30s);
    }

    VirtualDisplay display_{1366, 768};
    std::optional<WindowManager> manager_;
    testsupport::TempFolder folder_;
};

TEST_F(DesktopTest, ClosingTheWindowEndsTheGameWithItsProgressSaved) {
    GameProcess game(folder_.path(), {.display = display_.name()});
    ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
    ASSERT_TRUE(waitForWindow()) << manager_->control("-l");

    bool closed = false;
    manager_->control("-c Vantorals", &closed);
    ASSERT_TRUE(closed);
    // Within about a second even under the sanitizers; the limit leaves room for a busy machine.
    EXPECT_EQ(std::optional<int>(0), game.waitForExit(5s)) << game.log();
    // The saved progress: level 1 of Rome open.
    EXPECT_NE(std::string::npos, folder_.read(game.configFolder() / "preferences.plist").find("Rome1_isOpen"))
        << game.log();
}

TEST_F(DesktopTest, AtTheMenuTheGameHasLoadedNoWebEngine) {
    GameProcess game(folder_.path(), {.display = display_.name()});
    ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
    // The web engine and the toolkit under it come with the first web page, not before.
    std::ifstream file("/proc/" + std::to_string(game.pid()) + "/maps");
    const std::string maps{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(maps.empty());
    for (const char* library : {"libwebkit2gtk", "libjavascriptcoregtk", "libgtk-3", "vantorals_web"})
        EXPECT_EQ(std::string::npos, maps.find(library)) << library << " is mapped at the menu";
}

/// A screen point (of the game's 1024 x 768, y down) where it shows in a window area of the display,
/// scaled to fit with its aspect kept.
std::pair<int, int> shownAt(const VirtualDisplay::Area& area, float x, float y) {
    const float scale = std::min(area.width / 1024.0f, area.height / 768.0f);
    const float left = (area.width - 1024 * scale) / 2, top = (area.height - 768 * scale) / 2;
    return {area.x + int(left + x * scale), area.y + int(top + y * scale)};
}

TEST_F(DesktopTest, AResizedWindowShowsTheWholeScreenAndTakesClicksAtTheirScaledPlaces) {
    GameProcess game(folder_.path(), {.display = display_.name()});
    ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
    ASSERT_TRUE(waitForWindow());
    // Its first size fits the desktop, the window manager's frame included.
    const auto first = display_.windowArea("Vantorals");
    ASSERT_TRUE(first);
    EXPECT_LE(first->y + first->height, 768);
    EXPECT_LT(first->height, 768) << "the title bar takes room too";

    bool resized = false;
    manager_->control("-r Vantorals -e 0,-1,-1,800,600", &resized);
    ASSERT_TRUE(resized);
    std::optional<VirtualDisplay::Area> area;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            area = display_.windowArea("Vantorals");
            return area && area->width == 800;
        },
        10s));

    // Each click is repeated until the screen it opens runs: a screen takes clicks once it has
    // slid in.
    auto clickUntil = [&](float x, float y, const std::string& running) {
        const auto [atX, atY] = shownAt(*area, x, y);
        return testsupport::waitUntil(
            [&] {
                display_.click(atX, atY);
                return game.waitFor(running, 5s);
            },
            60s);
    };
    ASSERT_TRUE(clickUntil(512, 389, "==== LevelMap is running")) << game.log();          // Play
    ASSERT_TRUE(clickUntil(173, 278, "==== CivilizationRoom is running")) << game.log();  // the Rome room
    ASSERT_TRUE(clickUntil(131, 107, "==== Intro is running")) << game.log();             // level 1
    // The story screen it opened, scaled whole into the window.
    const fs::path shot =
        fs::path(testsupport::bundleFolder()).parent_path() / "screenshots" / "letterboxed-800.png";
    fs::create_directories(shot.parent_path());
    EXPECT_TRUE(display_.saveScreenshot(shot.string()));
}

}  // namespace
}  // namespace e2e
