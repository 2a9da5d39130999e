/*
 * Checks fullPathFromRelativePath with the bundle path pointed at a temporary folder. A name found
 * at that relative place in the bundle becomes the written file's full path. "Menu.mp3" exists
 * only under music/, so it is returned as given, as are absolute paths and the empty string.
 */
#include <gtest/gtest.h>

#include "libs/NimbrelSound/CDUtilities.h"
#include "platform/foundation/FileLocations.h"
#include "tests/support/TempFolder.h"

using nimbrelsound::CDUtilities;

TEST(CDUtilitiesTest, ResolvesBundleNames) {
    testsupport::TempFolder bundle;
    platform::FileLocations::setBundlePath(bundle.path());
    const std::string top = bundle.writeText("Button.mp3", "x");
    const std::string nested = bundle.writeText("music/Menu.mp3", "x");
    const struct {
        std::string given;
        std::string expected;
    } cases[] = {
        {"Button.mp3", top},
        {"music/Menu.mp3", nested},
        {"Menu.mp3", "Menu.mp3"},
        {"/elsewhere/Button.mp3", "/elsewhere/Button.mp3"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CDUtilities::fullPathFromRelativePath(c.given)) << c.given;
}
