/*
 * Checks two things about launch options. The first is that they parse the three flags in any
 * order and refuse the first unknown argument by quoting it in the error. The second is that
 * missingDisplay asks for a display only when the run is not headless and no display can be found.
 * A display counts as found when DISPLAY or WAYLAND_DISPLAY is set and not empty, or when
 * SDL_VIDEODRIVER is "offscreen".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/LaunchOptions.h"
#include "tests/support/ScopedEnvironment.h"

namespace vantorals {
namespace {

TEST(LaunchOptions, TheFlagsAreReadAndAnUnknownArgumentIsRefusedByName) {
    std::string error;
    // An empty argument list is accepted and leaves every flag false.
    auto none = LaunchOptions::parse({}, &error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->headless);
    EXPECT_FALSE(none->verbose);
    EXPECT_FALSE(none->showFps);
    auto all = LaunchOptions::parse({"--verbose", "--show-fps", "--headless"}, &error);
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->headless);
    EXPECT_TRUE(all->verbose);
    EXPECT_TRUE(all->showFps);

    // A refused list gives an empty result, even though a valid flag comes before the unknown one.
    EXPECT_FALSE(LaunchOptions::parse({"--headless", "--fullscreen"}, &error));
    EXPECT_EQ("unknown argument \"--fullscreen\"", error);
}

TEST(LaunchOptions, ADisplayIsNeededUnlessTheRunIsHeadless) {
    // A null field leaves the variable unset, while "" sets it empty; the table expects both to
    // count as no display, and a driver of "x11" still needs one.
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool headless;
        bool missing;
    } cases[] = {
        {nullptr, nullptr, nullptr, false, true}, {"", "", "", false, true},
        {":0", nullptr, nullptr, false, false},   {nullptr, "wayland-0", nullptr, false, false},
        {nullptr, nullptr, nullptr, true, false}, {nullptr, nullptr, "offscreen", false, false},
        {nullptr, nullptr, "x11", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
                     << (c.driver ? c.driver : "-") << " " << c.headless);
        // Each case gets its own environment for this iteration only, so a case never sees the
        // previous one's variables.
        testsupport::ScopedEnvironment display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland),
            driver("SDL_VIDEODRIVER", c.driver);
        LaunchOptions options;
        options.headless = c.headless;
        // An empty string means a display is available.
        EXPECT_EQ(c.missing ? "no display: set DISPLAY or run with --headless" : "", missingDisplay(options));
    }
}

}  // namespace
}  // namespace vantorals
