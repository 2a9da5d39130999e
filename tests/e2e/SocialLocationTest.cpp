// Where the player is, as the game's social screens send it: the built executable in a virtual X
// server, its system message bus a private one of the test's own on which a fake desktop location
// service answers (or none does). The social screens open from the main menu, the splash page's
// row posts its form to the fake social service, and the form is read from what the service was
// sent.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/GameProcess.h"
#include "tests/e2e/SocialBundle.h"
#include "tests/e2e/VirtualDisplay.h"
#include "tests/support/FakeGeoClueService.h"
#include "tests/support/SocialScreens.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

/// The text of a form field as it stands in a JSON body: a number's digits, a string's contents.
std::optional<std::string> formField(const std::string& body, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    std::size_t at = body.find(key);
    if (at == std::string::npos) return std::nullopt;
    at += key.size();
    while (at < body.size() && body[at] == ' ') ++at;
    if (at < body.size() && body[at] == '"') {
        const std::size_t end = body.find('"', at + 1);
        return end == std::string::npos ? std::nullopt : std::optional(body.substr(at + 1, end - at - 1));
    }
    const std::size_t end = body.find_first_of(",}", at);
    return end == std::string::npos ? std::nullopt : std::optional(body.substr(at, end - at));
}

class SocialLocationTest : public testing::Test {
protected:
    static constexpr int kScreenWidth = 1024;

    SocialLocationTest() {
        testsupport::ThemeFiles theme =
            testsupport::tabletBarFiles(testsupport::solidPng(92, 626, 255, 0, 255));
        const testsupport::ThemeFiles pages = testsupport::screenPageSkins();
        theme.insert(theme.end(), pages.begin(), pages.end());
        testsupport::serveScreenPages(service_);
        // The splash page's one blue row submits the page's form.
        service_.setPage("splash.cuid",
                         R"({"groups":[{"items":[{"type":"bluerow","formid":"submit","href":")" +
                             service_.baseURL() + R"(submit.cuid"}]}]})");
        service_.setPage("submit.cuid", R"({"groups":[{"items":[{"type":"greenrow"}]}]})");
        writeSocialBundle(bundle_.path(), service_.baseURL(), testsupport::serveTheme(service_, theme));
    }

    /// Starts the game on the private system bus and opens the social screens from the menu; once
    /// `ready` holds, taps the splash page's row. The body of the form it posted ("" when none came).
    std::string postedForm(const std::function<bool(GameProcess&)>& ready) {
        GameProcess game(
            folder_.path(),
            {.display = display_.name(),
             .arguments = {"--verbose"},
             .environment = {{"VANTORALS_BUNDLE", bundle_.path().string()},
                             {"DBUS_SYSTEM_BUS_ADDRESS", testsupport::PrivateSystemBus::address()}}});
        if (!game.waitFor("==== MainMenu is running")) {
            ADD_FAILURE() << game.log();
            return "";
        }
        display_.click(950, 582);  // the social button
        // The splash page's blue row beside the basic bar.
        EXPECT_TRUE(testsupport::waitUntil([&] { return blueAt(270, 140); }, 20s)) << game.log();
        EXPECT_TRUE(testsupport::waitUntil([&] { return ready(game); }, 20s)) << game.log();
        display_.click(270, 140);
        std::string body;
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                for (const auto& request : service_.http().requests())
                    if (request.method == "POST" && request.path() == "/quillet/submit.cuid")
                        body = request.body;
                return !body.empty();
            },
            20s))
            << game.log();
        return body;
    }

    VirtualDisplay display_{kScreenWidth, 768};
    testsupport::FakeSocialServer service_;
    /// The game's home and its bundle.
    testsupport::TempFolder folder_, bundle_;

private:
    bool blueAt(int x, int y) {
        const std::vector<std::uint8_t> rgba = display_.screenPixels();
        if (rgba.empty()) return false;
        const std::uint8_t* p = &rgba[(std::size_t(y) * kScreenWidth + std::size_t(x)) * 4];
        return p[0] < 12 && p[1] < 12 && p[2] > 243;
    }
};

TEST_F(SocialLocationTest, AFormPostedFromTheScreensCarriesWhereTheDesktopServiceSaysThePlayerIs) {
    if (!display_.ok()) GTEST_SKIP() << "no X server to play on: " << display_.why();
    testsupport::FakeGeoClueService location;
    location.deliver(41.9, 12.5, 1000);
    // The position reaches the game's main loop a moment after the service took the start (the game
    // says nothing of it): the row is tapped a while after.
    std::optional<std::chrono::steady_clock::time_point> started;
    const std::string body = postedForm([&](GameProcess&) {
        if (location.starts() < 1) return false;
        if (!started) started = std::chrono::steady_clock::now();
        return std::chrono::steady_clock::now() - *started > 3s;
    });
    ASSERT_TRUE(formField(body, "quillet-latitude")) << body;
    EXPECT_NEAR(std::strtod(formField(body, "quillet-latitude")->c_str(), nullptr), 41.9, 1e-9) << body;
    EXPECT_NEAR(std::strtod(formField(body, "quillet-longitude").value_or("").c_str(), nullptr), 12.5, 1e-9)
        << body;
    EXPECT_EQ(location.desktopId(), "vantorals");
}

TEST_F(SocialLocationTest, WithNoLocationServiceOnTheBusTheFormSaysUnavailable) {
    if (!display_.ok()) GTEST_SKIP() << "no X server to play on: " << display_.why();
    const std::string body = postedForm([](GameProcess& game) {
        return game.log().find("location services are unavailable") != std::string::npos;
    });
    EXPECT_EQ(formField(body, "quillet-latitude"), "unavailable") << body;
    EXPECT_EQ(formField(body, "quillet-longitude"), "unavailable") << body;
}

}  // namespace
}  // namespace e2e
