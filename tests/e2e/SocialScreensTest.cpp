// The game's social screens as a player meets them on a tablet: the built executable in a virtual
// X server, its bundle's configuration pointing the social service and its theme at a fake service
// on loopback, which serves the tablet's bars and pages. The pointer clicks the main menu's social
// button and taps into the screens; what shows is read back at sample points, what the game heard
// from its (verbose) log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/SocialScreens.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kScreenWidth = 1024, kScreenHeight = 768;

struct Colour {
    int red, green, blue;
};
constexpr Colour kBar{255, 0, 255}, kBlueRow{0, 0, 255}, kGreenRow{0, 255, 0}, kBadge{255, 0, 0};
/// The popover's frame and arrow as the toolkit draws them.
constexpr Colour kPopoverFrame{31, 39, 57};

/// The built bundle with its own configuration: the fake service's identity, base URL and theme.
void writeBundle(const fs::path& folder, const std::string& serviceURL, const std::string& themeURL) {
    for (const auto& entry : fs::directory_iterator(testsupport::bundleFolder())) {
        if (entry.path().filename() != "VantoralsConfiguration.plist")
            fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    std::ofstream(folder / "VantoralsConfiguration.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>AppID</key><string>APP1</string>
	<key>SecretKey</key><string>KEY1</string>
	<key>Theme</key><string>)" + themeURL + R"(</string>
	<key>GiftIDPhone</key><string>1</string>
	<key>GiftIDTablet</key><string>2</string>
	<key>ServiceBaseURL</key><string>)" + serviceURL + R"(</string>
</dict>
</plist>
)";
}

/// A colour expected at a screen point (window points, y down); `shown` false: anything else.
struct Sample {
    int x, y;
    Colour colour;
    bool shown = true;
};

class SocialScreensTest : public testing::Test {
protected:
    /// The service serves `theme` with the page skins, and its pages; the bundle points at it.
    void serveBundle(testsupport::ThemeFiles theme) {
        const testsupport::ThemeFiles pages = testsupport::screenPageSkins();
        theme.insert(theme.end(), pages.begin(), pages.end());
        testsupport::serveScreenPages(service_);
        writeBundle(bundle_.path(), service_.baseURL(), testsupport::serveTheme(service_, theme));
    }
    /// Waits until every sample holds on one reading of the screen; on failure the screen is kept
    /// as "<name>.png" in the build's screenshots folder and what the service was asked is listed.
    void expectScreen(const std::string& name, const std::vector<Sample>& samples) {
        const bool held =
            testsupport::waitUntil([&] { return holds(display_.screenPixels(), samples); }, 20s);
        if (held) return;
        const fs::path shot =
            fs::path(testsupport::bundleFolder()).parent_path() / "screenshots" / (name + ".png");
        fs::create_directories(shot.parent_path());
        display_.saveScreenshot(shot.string());
        std::string asked;
        for (const auto& request : service_.http().requests()) asked += request.target + "\n";
        ADD_FAILURE() << name << ": the screen differs, see " << shot << "\n" << asked;
    }
    bool requested(const std::string& path) {
        for (const auto& request : service_.http().requests())
            if (request.path() == path) return true;
        return false;
    }

    VirtualDisplay display_{kScreenWidth, kScreenHeight};
    testsupport::FakeSocialServer service_;
    /// The game's home and its bundle.
    testsupport::TempFolder folder_, bundle_;

private:
    static bool holds(const std::vector<std::uint8_t>& rgba, const std::vector<Sample>& samples) {
        if (rgba.empty()) return false;
        for (const Sample& sample : samples) {
            const std::size_t at = (std::size_t(sample.y) * kScreenWidth + std::size_t(sample.x)) * 4;
            const bool near = std::abs(rgba[at] - sample.colour.red) < 12 &&
                              std::abs(rgba[at + 1] - sample.colour.green) < 12 &&
                              std::abs(rgba[at + 2] - sample.colour.blue) < 12;
            if (near != sample.shown) return false;
        }
        return true;
    }
};

// The bars stand at the screen's left edge, their points as the theme's (92 points wide): the
// basic bar's splash tab, and the full bar's profile tab, at 100-180, its leaderboard tab at
// 200-280; the close buttons at 280-340 (basic) and 560-620 (full). A popover's arrow points at
// the middle of its tab.
TEST_F(SocialScreensTest, TheSocialButtonOpensTheTabletScreensWhichATapClosesWithTheMusicBack) {
    if (!display_.ok()) GTEST_SKIP() << "no X server to play on: " << display_.why();
    serveBundle(testsupport::tabletBarFiles(testsupport::solidPng(
        92, 626, std::uint8_t(kBar.red), std::uint8_t(kBar.green), std::uint8_t(kBar.blue))));
    GameProcess game(folder_.path(), {.display = display_.name(),
                                      .arguments = {"--verbose"},
                                      .environment = {{"VANTORALS_BUNDLE", bundle_.path().string()}}});
    ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
    // The menu's Game Center sign-in went through the session.
    EXPECT_TRUE(game.waitFor("GameCenter Successed")) << game.log();

    // The first opening of the day: the basic bar with the splash page beside its tab.
    display_.click(950, 582);  // the social button
    expectScreen("social-basic", {{40, 200, kBar},
                                  {40, 360, kBar, false},
                                  {96, 140, kPopoverFrame},
                                  {96, 110, kPopoverFrame, false},
                                  {270, 140, kBlueRow}});
    display_.click(46, 310);  // close
    expectScreen("social-closed", {{40, 200, kBar, false}, {270, 140, kBlueRow, false}});
    EXPECT_TRUE(game.waitFor("Social screens closed: music volume 1.0")) << game.log();

    // Later the full bar, its bar page's badge on the profile tab, the profile page beside it.
    display_.click(950, 582);
    expectScreen("social-profile", {{40, 200, kBar},
                                    {40, 500, kBar},
                                    {86, 106, kBadge},
                                    {96, 140, kPopoverFrame},
                                    {270, 140, kBlueRow}});
    EXPECT_TRUE(requested("/quillet/globalnav.cuid"));
    display_.click(46, 240);  // the leaderboard tab: its page replaces the profile's
    expectScreen("social-leaderboard", {{96, 240, kPopoverFrame},
                                        {96, 140, kPopoverFrame, false},
                                        {270, 240, kGreenRow},
                                        {270, 140, kBlueRow, false}});
    display_.click(46, 590);  // close
    expectScreen("social-closed-again", {{40, 200, kBar, false}, {40, 500, kBar, false}});
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const std::string log = game.log();
        const std::string closed = "Social screens closed: music volume 1.0";
        return log.find(closed, log.find(closed) + 1) != std::string::npos;
    })) << game.log();
}

// The game never opens the pull tab but closes it as a level starts: a developer's variable shows
// it, closed on the bottom edge, from the start. Its 25-point handle stands at the screen's bottom
// over x 352-672 while the player goes through the menu, the map and a room around it; starting
// Rome's first level slides it away.
TEST_F(SocialScreensTest, StartingALevelClosesTheShownPullTab) {
    if (!display_.ok()) GTEST_SKIP() << "no X server to play on: " << display_.why();
    constexpr Colour kTab{255, 128, 0};
    serveBundle(testsupport::bottomPullTabFiles(testsupport::solidPng(
        320, 400, std::uint8_t(kTab.red), std::uint8_t(kTab.green), std::uint8_t(kTab.blue))));
    GameProcess game(folder_.path(), {.display = display_.name(),
                                      .arguments = {"--verbose"},
                                      .environment = {{"VANTORALS_BUNDLE", bundle_.path().string()},
                                                      {"VANTORALS_PULL_TAB", "bottom"}}});
    ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
    const std::vector<Sample> shown{
        {400, 760, kTab}, {660, 760, kTab}, {340, 760, kTab, false}, {512, 735, kTab, false}};
    expectScreen("pulltab-menu", shown);

    display_.click(512, 389);  // Play, beside the tab
    ASSERT_TRUE(game.waitFor("==== LevelMap is running")) << game.log();
    expectScreen("pulltab-map", shown);
    display_.waitUntilStill(1s);
    display_.click(173, 278);  // Rome's room
    ASSERT_TRUE(game.waitFor("==== CivilizationRoom is running")) << game.log();
    expectScreen("pulltab-room", shown);
    display_.click(131, 107);  // its first level
    EXPECT_TRUE(game.waitFor("--> deactivateQuilletPullTab")) << game.log();
    expectScreen("pulltab-closed", {{400, 760, kTab, false}, {660, 760, kTab, false}});
    EXPECT_TRUE(game.waitFor("==== Intro is running")) << game.log();
}

}  // namespace
}  // namespace e2e
