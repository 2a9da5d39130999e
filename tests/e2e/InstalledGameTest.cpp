// The game where a player puts it: installed with `cmake --install` into a prefix of its own, or its
// build folder's files copied whole to another folder, and run from there in a virtual X server. It
// finds its bundle, its web engine's module and its proxy-script helper where it stands, and a page
// of the social network served on loopback shows inside it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/ScreenShots.h"
#include "tests/e2e/SocialBundle.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FakeSocialServer.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kInstalledWidth = 1024, kInstalledHeight = 768;

/// The build folder the tests were built in, where the game stands.
fs::path buildFolder() { return fs::path(testsupport::gameExecutable()).parent_path(); }

std::string readWhole(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Where the game's files stand, as one layout puts them.
struct Layout {
    fs::path executable, bundle, webModule, proxyScriptHelper;
};

/// What a shell command writes to its standard output (and its standard error, when it says
/// "2>&1"); `succeeded` tells whether it ended with status 0.
std::string outputOf(const std::string& command, bool& succeeded) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        succeeded = false;
        return "(the command did not start)";
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    succeeded = pclose(pipe) == 0;
    return output;
}

/// `cmake --install` of the build into `prefix`; what it said in `why` when it failed.
bool install(const fs::path& prefix, std::string& why) {
    const std::string command =
        "cmake --install '" + buildFolder().string() + "' --prefix '" + prefix.string() + "' 2>&1";
    bool succeeded = false;
    const std::string output = outputOf(command, succeeded);
    if (!succeeded) why = command + " failed:\n" + output;
    return succeeded;
}

Layout installedLayout(const fs::path& prefix) {
    return {prefix / "bin/vantorals", prefix / "share/vantorals/bundle",
            prefix / "lib/vantorals/vantorals_web.so", prefix / "libexec/vantorals/quillet-proxy-script"};
}

/// The game's files as the build lays them out, copied whole into `folder`.
Layout copiedLayout(const fs::path& folder) {
    const Layout copied{folder / "vantorals", folder / "bundle", folder / "vantorals_web.so",
                        folder / "libexec/quillet-proxy-script"};
    const fs::path built = buildFolder();
    fs::create_directories(folder / "libexec");
    for (const fs::path& file :
         {copied.executable, copied.bundle, copied.webModule, copied.proxyScriptHelper})
        fs::copy(built / fs::relative(file, folder), file, fs::copy_options::recursive);
    return copied;
}

/// The helper's answer for a script naming one proxy, run as the HTTP client runs it (its answer
/// through a pipe: it may write no file).
std::string helperAnswer(const fs::path& helper, const fs::path& folder) {
    const fs::path script = folder / "proxy.pac";
    std::ofstream(script) << "function FindProxyForURL(url, host) { return \"PROXY 127.0.0.1:3128\"; }\n";
    bool succeeded = false;
    const std::string answer = outputOf(
        "'" + helper.string() + "' http://example.test/ example.test <'" + script.string() + "'", succeeded);
    return succeeded ? answer : "(the helper failed)";
}

// The installed game and a copied one each name, in the log's first line, the bundle, module and
// helper of their own folder (not the build's), reach the main menu with that bundle's art, and
// their helper runs a proxy script from where it stands.
TEST(InstalledGame, AnInstalledOrCopiedGameFindsItsOwnFilesWhereItStands) {
    VirtualDisplay display(kInstalledWidth, kInstalledHeight);
    if (!display.ok()) GTEST_SKIP() << "no X server to play on: " << display.why();
    testsupport::TempFolder prefix, copy;
    std::string why;
    ASSERT_TRUE(install(prefix.path() / "game", why)) << why;
    const struct {
        const char* name;
        Layout layout;
    } cases[] = {{"installed", installedLayout(prefix.path() / "game")},
                 {"copied", copiedLayout(copy.path() / "game")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& file :
             {c.layout.executable, c.layout.bundle, c.layout.webModule, c.layout.proxyScriptHelper})
            EXPECT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ("PROXY 127.0.0.1:3128", helperAnswer(c.layout.proxyScriptHelper, copy.path()));
        testsupport::TempFolder home;
        // No bundle named: the game's own.
        GameProcess game(home.path(), {.display = display.name(),
                                       .environment = {{"VANTORALS_BUNDLE", ""}},
                                       .executable = c.layout.executable.string()});
        ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
        const std::string log = game.log();
        EXPECT_NE(log.find("bundle " + c.layout.bundle.string() + ","), std::string::npos) << log;
        EXPECT_NE(log.find("web module " + c.layout.webModule.string() + ","), std::string::npos) << log;
        EXPECT_NE(log.find("proxy-script helper " + c.layout.proxyScriptHelper.string() + "\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("warning:"), std::string::npos) << log;
    }
}

/// The sign-in page's own colour, which nothing else on the screen has.
constexpr std::uint8_t kPageRed = 0, kPageGreen = 160, kPageBlue = 160;

int pagePixels(const std::vector<std::uint8_t>& rgba) {
    int found = 0;
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4)
        found += std::abs(rgba[at] - kPageRed) < 12 && std::abs(rgba[at + 1] - kPageGreen) < 12 &&
                         std::abs(rgba[at + 2] - kPageBlue) < 12
                     ? 1
                     : 0;
    return found;
}

// The installed game, its configuration pointing the social service and the social network at
// servers on loopback: the service's first page holds the sign-in row, whose dialog loads the
// network's sign-in page in the web engine, and the page's pixels show inside the game.
TEST(InstalledGame, TheSignInDialogOfTheInstalledGameShowsThePageServedOnLoopback) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the web engine cannot run under the sanitizers";
#endif
    VirtualDisplay display(kInstalledWidth, kInstalledHeight);
    if (!display.ok()) GTEST_SKIP() << "no X server to play on: " << display.why();
    testsupport::TempFolder prefix, home, written;
    std::string why;
    ASSERT_TRUE(install(prefix.path(), why)) << why;
    const Layout installed = installedLayout(prefix.path());

    testsupport::FakeSocialServer service;
    service.setPage("splash.cuid", R"({"groups":[{"items":[{"type":"header","text":"Welcome"},
        {"type":"link","text":"Sign in with Facebook","href":"quillet://facebooklogin"}]}]})");
    testsupport::LoopbackServer network;
    testsupport::HttpReply page;
    page.headers = {{"Content-Type", "text/html"}};
    page.body =
        "<html><body style=\"margin:0;background:rgb(0,160,160)\"><div style=\"height:2000px\"></div>"
        "</body></html>";
    network.reply("/oauth/authorize", page);
    // The installed bundle's own configuration, pointed at the two servers.
    writeSocialBundle(written.path(), service.baseURL(), "vantorals_universal_02");
    std::string configuration = readWhole(written.path() / "VantoralsConfiguration.plist");
    configuration.insert(configuration.rfind("</dict>"),
                         "\t<key>FacebookGraphURL</key><string>" + network.origin() + "</string>\n");
    std::ofstream(installed.bundle / "VantoralsConfiguration.plist") << configuration;

    GameProcess game(home.path(), {.display = display.name(),
                                   .environment = {{"VANTORALS_BUNDLE", ""}},
                                   .executable = installed.executable.string()});
    ASSERT_TRUE(game.waitFor("==== MainMenu is running")) << game.log();
    display.click(950, 582);  // the social button
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            for (const auto& request : service.http().requests())
                if (request.path() == "/quillet/splash.cuid") return true;
            return false;
        },
        20s));
    display.waitUntilStill(5s, VirtualDisplay::Area{0, 0, 290, kInstalledHeight});
    keepScreenshot(display, "installed-splash");
    display.click(250, 134);  // the sign-in row
    EXPECT_TRUE(testsupport::waitUntil([&] { return pagePixels(display.screenPixels()) > 100000; }, 60s))
        << "the page does not show\n"
        << game.log();
    keepScreenshot(display, "installed-sign-in-page");
    bool asked = false;
    for (const auto& request : network.requests()) asked |= request.path() == "/oauth/authorize";
    EXPECT_TRUE(asked);
    EXPECT_NE(game.log().find("web module " + installed.webModule.string()), std::string::npos);
    EXPECT_TRUE(game.isRunning()) << game.log();
}

}  // namespace
}  // namespace e2e
