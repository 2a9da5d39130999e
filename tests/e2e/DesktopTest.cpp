// The game as a desktop program under a window manager: closing its window, running without a
// display.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/e2e/WindowManager.h"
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
    EXPECT_EQ(std::optional<int>(0), game.waitForExit(2s)) << game.log();
    // The saved progress: level 1 of Rome open.
    EXPECT_NE(std::string::npos, folder_.read(game.configFolder() / "preferences.plist").find("Rome1_isOpen"))
        << game.log();
}

}  // namespace
}  // namespace e2e
