// The game's social screens as a player meets them on a tablet: the built executable in a virtual
// X server, its bundle's configuration pointing the social service and its theme at a fake service
// on loopback, which serves the tablet's bars and pages. The pointer clicks the main menu's social
// button and taps into the screens; what shows is read back at sample points, what the game heard
// from its (verbose) log.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/PngCodec.h"
#include "tests/e2e/GameProcess.h"
#include "tests/e2e/LoopbackPort.h"
#include "tests/e2e/ScreenShots.h"
#include "tests/e2e/SocialBundle.h"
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
/// The social network's sign-in dialog's title bar.
constexpr Colour kFacebookTitle{109, 132, 180};
/// The popover's frame and arrow as the toolkit draws them.
constexpr Colour kPopoverFrame{31, 39, 57};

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
        writeSocialBundle(bundle_.path(), service_.baseURL(), testsupport::serveTheme(service_, theme));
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

/// The service's pages for the game's own theme: a short profile leading to a page of every row
/// kind the theme draws and to a page the service does not have; a leaderboard of 40 rows whose
/// last is a button; the splash page; the bar page with a badge on the profile tab.
void serveShippedThemePages(testsupport::FakeSocialServer& service) {
    // The service's links are whole addresses; the library's own ("quillet://...") stay as they are.
    const auto linked = [&](std::string items) {
        for (std::size_t at = items.find("\"href\":\""); at != std::string::npos;
             at = items.find("\"href\":\"", at + 1))
            if (items.compare(at + 8, 10, "quillet://") != 0) items.insert(at + 8, service.baseURL());
        return items;
    };
    const auto group = [&](const std::string& items) {
        return R"({"groups":[{"items":[)" + linked(items) + "]}]}";
    };
    service.setPage("splash.cuid", group(R"({"type":"header","text":"Welcome"},
        {"type":"text","text":"Start playing with friends","href":"profile.cuid"})"));
    service.setPage("profile.cuid", group(R"({"type":"profile_header","name":"Player One","line1":"Level 12",
            "line2":"Rome"},
        {"type":"text","text":"Everything","href":"kinds.cuid"},
        {"type":"link","text":"A page that fails","href":"missing.cuid"},
        {"type":"twoline","line1":"Friends","line2":"3 online"},
        {"type":"link","text":"Sign in with Facebook","href":"quillet://facebooklogin"},
        {"type":"link","text":"A page of garbage","href":"garbage.cuid"})"));
    // A page whose answer is no page description at all.
    service.setPage("garbage.cuid", "{}");
    service.scriptReplies(
        "garbage.cuid",
        std::vector<testsupport::HttpReply>(3, testsupport::HttpReply::withStatus(200, "this is not JSON")));
    service.setPage("kinds.cuid", group(R"({"type":"header","text":"Every kind"},
        {"type":"text","text":"A row","href":"profile.cuid"},
        {"type":"plaintext","text":"Plain text"},
        {"type":"link","text":"A link","href":"profile.cuid"},
        {"type":"twoline","line1":"First","line2":"Second"},
        {"type":"picturetwoline","line1":"With a picture","line2":"and two lines"},
        {"type":"leaderboard_row","rank":"1","name":"Ada","line2":"Rome","score":"1200"},
        {"type":"achievement_row","line1":"First chain","line2":"Cut a chain","points":"10"},
        {"type":"multiline","text":"Several lines of text that wrap inside the row as they go on and on."},
        {"type":"stretchytext","text":"A biography of four lines: the player cuts chains, drops balls into amphoras of their colour, and likes Rome best of all the rooms."},
        {"type":"status","text":"Online"},
        {"type":"form_switch","text":"Notifications","formid":"notify"},
        {"type":"form_textinput","text":"Name","formid":"name"},
        {"type":"button","text":"Save","href":"profile.cuid"},
        {"type":"no_such_kind","text":"A kind the theme lacks"})"));
    std::string rows;
    // The first player's name is longer than its box: it stops before the score.
    for (int i = 1; i < 40; ++i)
        rows += R"({"type":"leaderboard_row","rank":")" + std::to_string(i) + R"(","name":")" +
                (i == 1 ? std::string("Maximiliana Wolkenstein-Trauttmansdorff")
                        : "Player " + std::to_string(i)) +
                R"(","score":")" + std::to_string(5000 - i * 100) + R"("},)";
    service.setPage("leaderboard.cuid", group(rows + R"({"type":"button","text":"The end"})"));
    service.setPage("globalnav.cuid", R"({"uidata":{"type":"padnav_left","profiletab":3}})");
}

/// The social screens played with the theme the game ships, its pages served by the fake service.
class ShippedThemeSocialTest : public SocialScreensTest {
protected:
    void SetUp() override {
        serveShippedThemePages(service_);
        writeSocialBundle(bundle_.path(), service_.baseURL(), "vantorals_universal_02");
    }
    /// A picture of the unpacked theme, as the game unpacked it into its home.
    std::optional<platform::ImageRaster> themeImage(const std::string& name) {
        for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
            if (entry.path().filename() == "quillet_themes") {
                const fs::path file =
                    entry.path() / "vantorals_universal_02" / "vantorals_universal_02" / name;
                std::ifstream in(file, std::ios::binary);
                const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
                if (auto image = platform::decodePng(bytes)) return image;
            }
        }
        return std::nullopt;
    }
    /// The colour of the theme picture at (x, y) of it.
    Colour themeColour(const std::string& name, int x, int y) {
        const auto image = themeImage(name);
        if (!image) {
            ADD_FAILURE() << "no " << name << " in the unpacked theme";
            return {-100, -100, -100};
        }
        const std::uint8_t* p = &image->rgba[(std::size_t(y) * image->width + unsigned(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    /// Keeps the screen for the contact sheet as "social-theme-<name>".
    void keep(const std::string& name) { keepScreenshot(display_, "social-theme-" + name, kScreensArea); }
    /// Where the bar and the popovers' pages come to rest: the menu's rings, which turn for ever
    /// (under a short popover too), lie to its right.
    static constexpr VirtualDisplay::Area kScreensArea{0, 0, 290, kScreenHeight};
    /// The points of the popover's area (beside the bar, from the top down to `bottom`) that differ
    /// between two readings of the screen.
    static int differingInPopover(const std::vector<std::uint8_t>& first,
                                  const std::vector<std::uint8_t>& again, int bottom = 736) {
        int differing = 0;
        for (std::size_t at = 0; at < first.size() && at < again.size(); at += 4) {
            const int x = int(at / 4 % kScreenWidth), y = int(at / 4 / kScreenWidth);
            if (x >= 104 && x < 438 && y >= 12 && y < bottom)
                differing +=
                    std::abs(first[at] - again[at]) + std::abs(first[at + 2] - again[at + 2]) > 40 ? 1 : 0;
        }
        return differing;
    }
    /// The box of the screen's points near `colour` (right and bottom exclusive), when they are a
    /// few hundred and fill at least half of it (a band of the colour, not scattered points).
    struct Box {
        int left, top, right, bottom;
        int width() const { return right - left; }
        int height() const { return bottom - top; }
    };
    static std::optional<Box> boxOf(const std::vector<std::uint8_t>& rgba, Colour colour) {
        Box box{kScreenWidth, kScreenHeight, 0, 0};
        int found = 0;
        for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
            if (std::abs(rgba[at] - colour.red) >= 8 || std::abs(rgba[at + 1] - colour.green) >= 8 ||
                std::abs(rgba[at + 2] - colour.blue) >= 8)
                continue;
            const int x = int(at / 4 % kScreenWidth), y = int(at / 4 / kScreenWidth);
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
            ++found;
        }
        if (found < 300 || 2 * found < box.width() * box.height()) return std::nullopt;
        return box;
    }
    /// Whether the game said the screens closed `times` times.
    bool closedTimes(GameProcess& game, int times) {
        return testsupport::waitUntil([&] {
            const std::string log = game.log(), closed = "Social screens closed: music volume 1.0";
            int seen = 0;
            for (auto at = log.find(closed); at != std::string::npos; at = log.find(closed, at + 1)) ++seen;
            return seen >= times;
        });
    }
};

// The bars stand at the screen's left edge, as the theme draws them 92 points wide: the basic bar
// with its back button (8-60 down), start tab (80-156) and close button (286-338); the full bar
// with its five tabs from 80 down, 90 apart, and its close button at 560-612.
TEST_F(ShippedThemeSocialTest, TheGamesThemeDrawsEveryScreenAndEveryWayOutClosesThemWithTheMusicBack) {
    if (!display_.ok()) GTEST_SKIP() << "no X server to play on: " << display_.why();
    // The social network's secure pages go through a proxy that never answers: they stay loading.
    const LoopbackPort proxy(LoopbackPort::Kind::Silent);
    ASSERT_NE(proxy.port(), 0);
    GameProcess game(folder_.path(),
                     {.display = display_.name(),
                      .arguments = {"--verbose"},
                      .environment = {{"VANTORALS_BUNDLE", bundle_.path().string()},
                                      {"https_proxy", "http://127.0.0.1:" + std::to_string(proxy.port())},
                                      {"no_proxy", "127.0.0.1,localhost"}}});
    ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
    EXPECT_TRUE(game.waitFor("GameCenter Successed")) << game.log();

    // The first opening of the day: the basic bar, the splash page beside its start tab, which
    // shows pressed while its page shows (its letters lower than at rest).
    display_.click(950, 582);
    expectScreen("social-theme-basic", {{46, 118, themeColour("images/nav/tab_start_pressed.png", 42, 38)},
                                        {46, 330, themeColour("images/nav/close.png", 42, 44)}});
    // Game Center's sync, which the first opening starts, says so in a popup at the screen's bottom
    // right, wholly on the screen: its panel's right border shows before the screen's edge.
    // The panel's ground, under the screens' dimming.
    const auto panel = [](const std::uint8_t* p) {
        return std::abs(p[0] - 29) < 6 && std::abs(p[1] - 37) < 6 && std::abs(p[2] - 56) < 6;
    };
    const auto panelIn = [&](const std::vector<std::uint8_t>& rgba, int x0, int x1) {
        int found = 0;
        for (int y = 600; y < kScreenHeight; ++y)
            for (int x = x0; x < x1; ++x)
                found += panel(&rgba[(std::size_t(y) * kScreenWidth + x) * 4]) ? 1 : 0;
        return found;
    };
    std::vector<std::uint8_t> withPopup;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return panelIn(withPopup = display_.screenPixels(), 600, kScreenWidth) > 5000; }, 15s))
        << "no popup";
    EXPECT_EQ(panelIn(withPopup, kScreenWidth - 2, kScreenWidth), 0) << "the popup runs off the screen";
    keep("1-basic");
    // Escape closes the page, then the screens.
    display_.pressKey(XK_Escape);
    display_.waitUntilStill(3s, kScreensArea);
    keep("2-escape-page");
    display_.pressKey(XK_Escape);
    expectScreen("social-theme-escaped", {{46, 118, themeColour("images/nav/tab_start.png", 42, 38), false}});
    EXPECT_TRUE(closedTimes(game, 1)) << game.log();

    // Later the full bar, the profile page beside its tab.
    display_.click(950, 582);
    expectScreen("social-theme-full", {{46, 300, themeColour("images/nav/tab_achievements.png", 42, 40)},
                                       {46, 590, themeColour("images/nav/close.png", 42, 30)}});
    keep("3-profile");

    // A row's link opens the page of every kind, its back bar leads back, and the same link again
    // shows the page as it was (its rows drawn, the popover as tall): the popover's area of the
    // screen is the same both times.
    display_.click(250, 164);
    EXPECT_TRUE(testsupport::waitUntil([&] { return requested("/quillet/kinds.cuid"); }, 20s));
    display_.waitUntilStill(5s, kScreensArea);
    keep("4-every-kind");
    const std::vector<std::uint8_t> first = display_.screenPixels();
    display_.click(160, 44);  // the back bar's button
    display_.waitUntilStill(5s, kScreensArea);
    keep("5-back");
    display_.click(250, 164);
    display_.waitUntilStill(5s, kScreensArea);
    keep("6-every-kind-again");
    const std::vector<std::uint8_t> again = display_.screenPixels();
    ASSERT_EQ(first.size(), again.size());
    const auto count = [](const std::vector<std::uint8_t>& rgba, int x0, int y0, int x1, int y1, auto test) {
        int found = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::size_t at = (std::size_t(y) * kScreenWidth + std::size_t(x)) * 4;
                found += test(rgba.data() + at) ? 1 : 0;
            }
        return found;
    };
    EXPECT_LT(differingInPopover(first, again), 100) << "the page shown again differs from its first showing";
    // The popover reaches down the screen (the page is taller than it), its rows drawn.
    const auto rowGround = [](const std::uint8_t* p) {
        return p[0] < 45 && p[1] < 52 && p[2] > 40 && p[2] < 80;
    };
    EXPECT_GT(count(again, 110, 600, 430, 720, rowGround), 10000) << "the popover's foot";

    // The leaderboard's 40 rows scroll by a drag to the last, a green button, and back by the
    // wheel.
    const auto green = [](const std::uint8_t* p) {
        return p[1] > 90 && p[1] > p[0] + 30 && p[1] > p[2] + 30;
    };
    display_.click(46, 208);
    EXPECT_TRUE(testsupport::waitUntil([&] { return requested("/quillet/leaderboard.cuid"); }, 20s));
    display_.waitUntilStill(5s, kScreensArea);
    keep("7-leaderboard");
    EXPECT_LT(count(display_.screenPixels(), 110, 20, 430, 740, green), 200);
    // The first player's long name stops where its box ends, cut short: none of its light letters
    // between there and the score (the row's name box ends at 326, its score's digits start at 358).
    const auto light = [](const std::uint8_t* p) { return p[0] > 170 && p[1] > 170 && p[2] > 170; };
    EXPECT_LT(count(display_.screenPixels(), 330, 24, 356, 64, light), 5)
        << "the long name reaches the score";
    for (int i = 0; i < 4; ++i) display_.drag(280, 680, 280, 80);
    display_.waitUntilStill(5s, kScreensArea);
    keep("8-leaderboard-dragged");
    EXPECT_GT(count(display_.screenPixels(), 110, 600, 430, 740, green), 3000) << "the last row";
    display_.wheel(280, 400, -60);
    display_.waitUntilStill(5s, kScreensArea);
    keep("9-leaderboard-wheeled");
    EXPECT_LT(count(display_.screenPixels(), 110, 20, 430, 740, green), 200) << "back at the first row";

    // A tap outside closes the page; Escape then closes the screens.
    display_.click(800, 400);
    display_.waitUntilStill(3s, kScreensArea);
    keep("b-tapped-outside");
    EXPECT_LT(count(display_.screenPixels(), 110, 20, 430, 740, rowGround), 5000) << "the popover went";
    display_.pressKey(XK_Escape);
    expectScreen("social-theme-closed", {{46, 590, themeColour("images/nav/close.png", 42, 30), false}});
    EXPECT_TRUE(closedTimes(game, 2)) << game.log();
    keep("c-closed");

    // Opened again: the sign-in row opens the web dialog standing upright, its title bar along
    // its top; its close button ends it. Then a page the service does not have, its OK, and the
    // profile page back as it was first shown.
    display_.click(950, 582);
    display_.waitUntilStill(5s, kScreensArea);
    keep("d-profile");
    const std::vector<std::uint8_t> profile = display_.screenPixels();
    const std::size_t logBefore = game.log().size();
    display_.click(250, 332);
    // The dialog stands at once, loading (the web engine opens meanwhile): its page's place white
    // under a grey spinner, whatever lies behind it.
    std::optional<Box> titleBar;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return (titleBar = boxOf(display_.screenPixels(), kFacebookTitle)).has_value(); }, 90s))
        << "no sign-in dialog";
    display_.waitUntilStill(3s, kScreensArea);
    keep("e-loading-dialog");
    if (titleBar) {
        const std::vector<std::uint8_t> loading = display_.screenPixels();
        const int middle = (titleBar->left + titleBar->right) / 2;
        const auto white = [](const std::uint8_t* p) { return p[0] > 250 && p[1] > 250 && p[2] > 250; };
        const auto grey = [](const std::uint8_t* p) {
            return p[0] < 200 && std::abs(p[0] - p[1]) < 12 && std::abs(p[1] - p[2]) < 12;
        };
        EXPECT_GT(count(loading, titleBar->left + 10, titleBar->bottom + 10, middle - 30,
                        titleBar->bottom + 150, white),
                  20000)
            << "the page's place is opaque white";
        EXPECT_GT(count(loading, middle - 20, 370, middle + 20, 420, grey), 20) << "the spinner shows";
    }
    // The longest frame from the tap on: the game logs each frame that came late.
    int longestFrame = 0;
    std::vector<int> lateFrames;
    const std::string since = game.log().substr(logBefore);
    const std::string late = "a frame came ";
    for (auto at = since.find(late); at != std::string::npos; at = since.find(late, at + 1)) {
        lateFrames.push_back(std::atoi(since.c_str() + at + late.size()));
        longestFrame = std::max(longestFrame, lateFrames.back());
    }
    RecordProperty("FirstWebDialogLongestFrameMs", longestFrame);
    std::cout << "The first web dialog's longest frame: "
              << (longestFrame ? std::to_string(longestFrame) + " ms" : "none came late")
              << "; late frames (ms):";
    for (const int frame : lateFrames) std::cout << " " << frame;
    std::cout << "\n";
    if (titleBar) {
        titleBar = boxOf(display_.screenPixels(), kFacebookTitle);
        ASSERT_TRUE(titleBar);
        EXPECT_GT(titleBar->width(), 500) << "the title bar runs across the screen";
        EXPECT_LT(titleBar->height(), 40);
        EXPECT_LT(titleBar->top, 384) << "over the dialog's page, not under it";
    }
    // Escape ends the dialog before anything under it: the profile page stays.
    display_.pressKey(XK_Escape);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !boxOf(display_.screenPixels(), kFacebookTitle); }, 10s))
        << "the dialog stays";
    display_.waitUntilStill(5s, kScreensArea);
    keep("f-dialog-escaped");
    EXPECT_LT(differingInPopover(profile, display_.screenPixels(), 360), 100) << "the profile page stays";

    // A page the service does not have, and one whose answer is garbage, show the theme's failure
    // panel; its OK leads back to the profile page as it was.
    const struct {
        int rowY;
        const char* path;
        const char* shot;
    } failingPages[] = {{216, "/quillet/missing.cuid", "g-failed-page"},
                        {384, "/quillet/garbage.cuid", "h-garbage-page"}};
    for (const auto& page : failingPages) {
        SCOPED_TRACE(page.path);
        display_.click(250, page.rowY);
        EXPECT_TRUE(testsupport::waitUntil([&] { return requested(page.path); }, 20s));
        display_.waitUntilStill(5s, kScreensArea);
        keep(page.shot);
        // The profile's popover ends at 366; the menu moves under the rest.
        EXPECT_GT(differingInPopover(profile, display_.screenPixels(), 360), 10000) << "the failure shows";
        display_.click(271, 275);  // its OK
        display_.waitUntilStill(5s, kScreensArea);
        EXPECT_LT(differingInPopover(profile, display_.screenPixels(), 360), 100)
            << "the profile page as it was";
    }

    // The sign-in dialog again, and Escape until the screens have closed: the plain menu, no
    // dialog left.
    display_.click(250, 332);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return boxOf(display_.screenPixels(), kFacebookTitle).has_value(); }, 90s))
        << "no sign-in dialog";
    display_.waitUntilStill(3s, kScreensArea);
    display_.pressKey(XK_Escape);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !boxOf(display_.screenPixels(), kFacebookTitle); }, 10s));
    display_.waitUntilStill(3s, kScreensArea);
    display_.pressKey(XK_Escape);
    display_.waitUntilStill(3s, kScreensArea);
    display_.pressKey(XK_Escape);
    EXPECT_TRUE(closedTimes(game, 3)) << game.log();
    expectScreen("social-theme-closed-after-dialog",
                 {{46, 590, themeColour("images/nav/close.png", 42, 30), false}});
    EXPECT_FALSE(boxOf(display_.screenPixels(), kFacebookTitle)) << "a dialog is left";
    keep("i-closed");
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
