/*
 * Checks FileLocations, which gives the paths of bundle resources, documents and preferences, each
 * with an override that the empty string clears. The fixture points the bundle at a temporary
 * folder holding one file at the top and one in a subfolder. The preferences test sets environment
 * variables only for the scope of each block.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/FileLocations.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class FileLocationsTest : public testing::Test {
protected:
    // The bundle path is process-wide, so TearDown clears it again for any test that follows.
    void SetUp() override {
        folder_.writeText("menu.plist", "x");
        folder_.writeText("sounds/pop.wav", "x");
        FileLocations::setBundlePath(folder_.path().string());
    }
    void TearDown() override { FileLocations::setBundlePath(""); }
    testsupport::TempFolder folder_;
};

// A resource is found by its full name, by name and type joined with a dot, or by name inside a
// subfolder. A missing name, a folder and the empty name each give the empty string.
TEST_F(FileLocationsTest, FindsResourcesByNameTypeAndFolder) {
    EXPECT_EQ((folder_.path() / "menu.plist").string(), FileLocations::pathForResource("menu.plist"));
    EXPECT_EQ((folder_.path() / "menu.plist").string(), FileLocations::pathForResource("menu", "plist"));
    EXPECT_EQ((folder_.path() / "sounds" / "pop.wav").string(),
              FileLocations::pathForResource("pop.wav", "", "sounds"));
    EXPECT_EQ("", FileLocations::pathForResource("missing.png"));
    EXPECT_EQ("", FileLocations::pathForResource("sounds"));  // a folder is not a resource
    EXPECT_EQ("", FileLocations::pathForResource(""));
}

TEST_F(FileLocationsTest, OverridesWinAndCanBeCleared) {
    EXPECT_EQ(folder_.path().string(), FileLocations::bundlePath());
    FileLocations::setDocumentsPath("/tmp/docs-here");
    EXPECT_EQ("/tmp/docs-here", FileLocations::documentsPath());
    // The empty string removes the override, so the default path comes back.
    FileLocations::setDocumentsPath("");
    EXPECT_NE("/tmp/docs-here", FileLocations::documentsPath());
}

/// Sets an environment variable for one scope and restores it afterwards.
using testsupport::ScopedEnvironment;

// The preferences file lies under XDG_CONFIG_HOME when that is set, and otherwise under .config in
// HOME. An explicit path wins until it is cleared with the empty string.
TEST(PreferencesLocation, FollowsTheConfigFolderUnlessSet) {
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", "/tmp/config-home");
        EXPECT_EQ("/tmp/config-home/vantorals/preferences.plist", FileLocations::preferencesPath());
    }
    {
        // A null value unsets the variable for this scope.
        ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
        ScopedEnvironment home("HOME", "/home/player");
        EXPECT_EQ("/home/player/.config/vantorals/preferences.plist", FileLocations::preferencesPath());
        FileLocations::setPreferencesPath("/tmp/prefs.plist");
        EXPECT_EQ("/tmp/prefs.plist", FileLocations::preferencesPath());
        FileLocations::setPreferencesPath("");
        EXPECT_EQ("/home/player/.config/vantorals/preferences.plist", FileLocations::preferencesPath());
    }
}

}  // namespace
}  // namespace platform
