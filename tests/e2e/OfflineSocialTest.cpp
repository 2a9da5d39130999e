// The game's social button when the service does not answer: the built executable in a virtual X
// server, its bundle's configuration pointing the social service at a loopback port where nothing
// listens. What shows is read back at sample points of the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/LoopbackPort.h"
#include "tests/e2e/ScreenShots.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kOfflineWidth = 1024, kOfflineHeight = 768;

/// The build's bundle, its configuration's service base URL replaced by `serviceURL`.
void linkBundleServedFrom(const fs::path& folder, const std::string& serviceURL) {
    const fs::path built = testsupport::bundleFolder();
    for (const auto& entry : fs::directory_iterator(built)) {
        if (entry.path().filename() != "VantoralsConfiguration.plist")
            fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    std::ifstream shipped(built / "VantoralsConfiguration.plist");
    std::string configuration((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const std::string::size_type end = configuration.rfind("</dict>");
    ASSERT_NE(end, std::string::npos);
    configuration.insert(end, "\t<key>ServiceBaseURL</key>\n\t<string>" + serviceURL + "</string>\n");
    std::ofstream(folder / "VantoralsConfiguration.plist") << configuration;
}

/// Whether the screen shows the colour at a point (window points, y down), within a small tolerance.
bool showsAt(const std::vector<std::uint8_t>& rgba, int x, int y, int red, int green, int blue) {
    if (rgba.empty()) return false;
    const std::uint8_t* p = &rgba[(std::size_t(y) * kOfflineWidth + std::size_t(x)) * 4];
    return std::abs(p[0] - red) < 12 && std::abs(p[1] - green) < 12 && std::abs(p[2] - blue) < 12;
}

/// The theme's no-connection dialog over the tablet's screens: its dark body and its green OK.
bool showsTheNoConnectionDialog(VirtualDisplay& display) {
    const std::vector<std::uint8_t> screen = display.screenPixels();
    return showsAt(screen, 270, 200, 39, 50, 76) && showsAt(screen, 220, 275, 89, 134, 89);
}

TEST(OfflineSocial, TheSocialButtonWithNoServiceAnsweringShowsTheNoConnectionDialogUntilOK) {
    VirtualDisplay display(kOfflineWidth, kOfflineHeight);
    if (!display.ok()) GTEST_SKIP() << "no X server to play on: " << display.why();
    const LoopbackPort dead(LoopbackPort::Kind::Refusing);
    ASSERT_NE(dead.port(), 0);
    testsupport::TempFolder folder, bundle;
    linkBundleServedFrom(bundle.path(), "http://127.0.0.1:" + std::to_string(dead.port()) + "/quillet/");
    GameProcess game(folder.path(), {.display = display.name(),
                                     .environment = {{"VANTORALS_BUNDLE", bundle.path().string()}}});
    ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
    display.click(950, 582);  // the social button
    EXPECT_TRUE(testsupport::waitUntil([&] { return showsTheNoConnectionDialog(display); }, 30s))
        << game.log();
    EXPECT_TRUE(keepScreenshot(display, "social-no-connection"));
    display.click(270, 275);  // OK
    EXPECT_TRUE(testsupport::waitUntil([&] { return !showsTheNoConnectionDialog(display); }, 10s));
    EXPECT_TRUE(game.isRunning()) << game.log();
}

}  // namespace
}  // namespace e2e
