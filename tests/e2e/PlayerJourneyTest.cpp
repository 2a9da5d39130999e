// The game as a player meets it: the built executable in a virtual X server, clicked through from
// the main menu, the levels map and the Rome room into Rome's first level, whose chain a drag cuts
// until the level is won. The game's log tells where it is; the complete panel is kept as a
// screenshot in the build folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/VirtualDisplay.h"
#include "tests/support/TempFolder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWidth = 1024, kHeight = 768;

/// The game running on a display, its output written to a file of the test's folder.
class Game {
public:
    Game(const std::string& display, const fs::path& folder) : log_(folder / "vantorals.log") {
        pid_ = fork();
        if (pid_ == 0) {
            std::freopen(log_.c_str(), "w", stdout);
            dup2(fileno(stdout), fileno(stderr));
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            // A first run: saved state goes to the test's folder.
            setenv("HOME", folder.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
            setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
            execl(VANTORALS_EXECUTABLE, VANTORALS_EXECUTABLE, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Game() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

    /// Waits until the log holds the text (at most `limit`); false when it never comes.
    bool waitFor(const std::string& text, std::chrono::seconds limit = 60s) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (log().find(text) != std::string::npos) return true;
            if (pid_ <= 0 || waitpid(pid_, nullptr, WNOHANG) != 0) return false;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    std::string log() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    fs::path log_;
    pid_t pid_ = -1;
};

TEST(PlayerJourney, FromTheMainMenuToWinningRomesFirstLevel) {
    VirtualDisplay display(kWidth, kHeight);
    if (!display.ok()) GTEST_SKIP() << "no X server to play on: " << display.why();
    testsupport::TempFolder folder;
    Game game(display.name(), folder.path());
    // Screen points below are window points of the 1024 x 768 window (y down).
    ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
    std::this_thread::sleep_for(500ms);
    display.click(512, 389);  // Play
    ASSERT_TRUE(game.waitFor("==== LevelMap is running")) << game.log();
    std::this_thread::sleep_for(500ms);
    display.click(173, 278);  // the Rome room
    ASSERT_TRUE(game.waitFor("==== CivilizationRoom is running")) << game.log();
    std::this_thread::sleep_for(500ms);
    display.click(131, 107);  // level 1
    ASSERT_TRUE(game.waitFor("==== Intro is running")) << game.log();
    display.click(512, 384);                                             // skips the intro
    ASSERT_TRUE(game.waitFor("Level civilization Rome")) << game.log();  // the level has started
    std::this_thread::sleep_for(1s);
    // The chain hangs at x 495 from y 700 down to 540 in GL points (the level sits 50 points up).
    display.drag(400, 148, 600, 148);
    ASSERT_TRUE(game.waitFor("Level complete", 30s)) << game.log();
    std::this_thread::sleep_for(2s);  // the complete panel fades in
    const fs::path shot = fs::path(VANTORALS_BUNDLE_DIR).parent_path() / "screenshots" / "level-complete.png";
    fs::create_directories(shot.parent_path());
    EXPECT_TRUE(display.saveScreenshot(shot.string()));
}

}  // namespace
}  // namespace e2e
