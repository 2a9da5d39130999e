/*
 * Tests that `AppConfiguration` reads a plist from a path or from the bundle. A complete file
 * gives every value, and the gift id follows the device idiom. An absent or wrongly typed required
 * key makes the load fail, with one log line per key, naming the key in quotes. The optional
 * service and Graph URLs are kept only when they pass their scheme and trailing-slash rules;
 * otherwise they are dropped with a log line while the rest still loads. The tests that move the
 * bundle path put it back before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "Classes/AppConfiguration.h"
#include "platform/foundation/FileLocations.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using vantorals::AppConfiguration;

namespace {

// Wraps key/value entries in a minimal XML plist dictionary.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

// Holds the five required keys. The URL test appends its optional entries after these.
const std::string kComplete =
    "<key>AppID</key><string>1234567890</string>"
    "<key>SecretKey</key><string>abc</string>"
    "<key>Theme</key><string>theme_01</string>"
    "<key>GiftIDPhone</key><string>1111111111</string>"
    "<key>GiftIDTablet</key><string>2222222222</string>";

// Matches a substring of any captured line, so a key quoted inside a longer message is found.
bool logged(const testsupport::LogCapture& log, const std::string& text) {
    return std::any_of(log.lines().begin(), log.lines().end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(AppConfiguration, ACompleteFileGivesEveryValueAndTheGiftIdOfTheDevice) {
    testsupport::TempFolder folder;
    auto configuration = AppConfiguration::fromFile(folder.writeText("c.plist", plist(kComplete)));
    ASSERT_TRUE(configuration);
    EXPECT_EQ("1234567890", configuration->appId);
    EXPECT_EQ("abc", configuration->secretKey);
    EXPECT_EQ("theme_01", configuration->theme);
    {
        vantorals::test::ScopedIdiom tablet(platform::UserInterfaceIdiom::Pad);
        EXPECT_EQ("2222222222", configuration->giftId());
    }
    vantorals::test::ScopedIdiom phone(platform::UserInterfaceIdiom::Phone);
    EXPECT_EQ("1111111111", configuration->giftId());
}

TEST(AppConfiguration, EachMissingValueIsLoggedByItsKey) {
    testsupport::TempFolder folder;
    // In the first case, the integer Theme counts as missing alongside the absent keys. In the
    // second, an empty AppID counts as missing.
    const struct {
        const char* file;
        std::vector<std::string> missing;
    } cases[] = {
        {"<key>AppID</key><string>1234567890</string><key>Theme</key><integer>3</integer>",
         {"\"SecretKey\"", "\"Theme\"", "\"GiftIDPhone\"", "\"GiftIDTablet\""}},
        {"<key>AppID</key><string></string><key>SecretKey</key><string>abc</string>"
         "<key>Theme</key><string>t</string><key>GiftIDPhone</key><string>1</string>"
         "<key>GiftIDTablet</key><string>2</string>",
         {"\"AppID\""}},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        // The same file name is overwritten for each case.
        EXPECT_FALSE(AppConfiguration::fromFile(folder.writeText("c.plist", plist(c.file))));
        // Requires exactly one log line per missing key, with nothing else logged.
        EXPECT_EQ(c.missing.size(), log.lines().size());
        for (const std::string& key : c.missing) EXPECT_TRUE(logged(log, key)) << key;
    }
}

// The service URL is taken only with a trailing slash, and the Graph URL only without one. Both
// must be http or https. An empty string, a wrong type or another scheme drops the value to
// `nullopt` and logs it, while the configuration still loads.
TEST(AppConfiguration, TheServiceAndGraphURLsAreTakenOnlyAsWebURLsEndingInASlashOrNot) {
    testsupport::TempFolder folder;
    const struct {
        const char* entry;
        std::optional<std::string> service, graph;
        bool logs;
    } cases[] = {
        {"", std::nullopt, std::nullopt, false},
        {"<key>ServiceBaseURL</key><string>http://127.0.0.1:8080/quillet/</string>",
         "http://127.0.0.1:8080/quillet/", std::nullopt, false},
        {"<key>ServiceBaseURL</key><string>https://social.example/q/</string>", "https://social.example/q/",
         std::nullopt, false},
        {"<key>ServiceBaseURL</key><string>http://127.0.0.1:8080/quillet</string>", std::nullopt,
         std::nullopt, true},
        {"<key>ServiceBaseURL</key><string>file:///etc/</string>", std::nullopt, std::nullopt, true},
        {"<key>ServiceBaseURL</key><string></string>", std::nullopt, std::nullopt, true},
        {"<key>ServiceBaseURL</key><integer>3</integer>", std::nullopt, std::nullopt, true},
        {"<key>FacebookGraphURL</key><string>http://127.0.0.1:8081</string>", std::nullopt,
         "http://127.0.0.1:8081", false},
        {"<key>FacebookGraphURL</key><string>https://graph.example/v1</string>", std::nullopt,
         "https://graph.example/v1", false},
        {"<key>FacebookGraphURL</key><string>http://127.0.0.1:8081/</string>", std::nullopt, std::nullopt,
         true},
        {"<key>FacebookGraphURL</key><string>ftp://127.0.0.1</string>", std::nullopt, std::nullopt, true},
        {"<key>FacebookGraphURL</key><string></string>", std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        testsupport::LogCapture log;
        auto configuration =
            AppConfiguration::fromFile(folder.writeText("c.plist", plist(kComplete + c.entry)));
        ASSERT_TRUE(configuration);
        EXPECT_EQ(configuration->serviceBaseURL, c.service);
        EXPECT_EQ(configuration->facebookGraphURL, c.graph);
        // The expectation holds only if a line is logged exactly when the case says so, under
        // either key.
        EXPECT_EQ(logged(log, "\"ServiceBaseURL\"") || logged(log, "\"FacebookGraphURL\""), c.logs);
    }
}

TEST(AppConfiguration, AnUnreadableOrAbsentFileIsLogged) {
    testsupport::TempFolder folder;
    const std::string previous = platform::FileLocations::bundlePath();
    platform::FileLocations::setBundlePath(folder.path().string());
    {
        testsupport::LogCapture log;
        // First the file is absent, then present but malformed, and the two give different
        // messages.
        EXPECT_FALSE(AppConfiguration::fromBundle());
        EXPECT_TRUE(logged(log, "no VantoralsConfiguration.plist in the bundle"));
    }
    // A truncated document that cannot be parsed.
    folder.writeText("VantoralsConfiguration.plist", "<plist><dict><key>AppID");
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(AppConfiguration::fromBundle());
        EXPECT_TRUE(logged(log, "VantoralsConfiguration.plist is unreadable"));
    }
    // Only `EXPECT`s come before this line, so the bundle path is always restored.
    platform::FileLocations::setBundlePath(previous);
}

TEST(AppConfiguration, TheBundleCarriesACompleteOne) {
    const std::string previous = platform::FileLocations::bundlePath();
    platform::FileLocations::setBundlePath(testsupport::bundleFolder());
    auto configuration = AppConfiguration::fromBundle();
    // The path is restored before the `ASSERT`, so a failing load cannot leave it changed for
    // later tests.
    platform::FileLocations::setBundlePath(previous);
    ASSERT_TRUE(configuration);
    // Checks only the AppID's length, 10 characters, not its value.
    EXPECT_EQ(10u, configuration->appId.size());
    EXPECT_EQ("vantorals_universal_02", configuration->theme);
}

}  // namespace
