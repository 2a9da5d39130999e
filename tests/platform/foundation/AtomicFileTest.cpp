#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/foundation/AtomicFile.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(AtomicFileTest, AWriteRemovesTemporariesAKilledWriteOfTheSameFileLeft) {
    TempFolder folder;
    folder.writeText("state.plist", "old");
    // What an interrupted write leaves: a hidden name of its own with six random letters or digits.
    folder.writeText(".state.plist.saving-a1B2c3", "half");
    folder.writeText(".state.plist.saving-ZZZZZZ", "");
    // Not temporaries of this file: those of another, and names a user may give, which look like
    // the file's name followed by six letters or digits.
    const std::set<std::string> others = {".other.plist.saving-a1B2c3",  ".state.plist.saving-abc",
                                          ".state.plist.saving-a1B2c3d", ".state.plist.saving-a1-2c3",
                                          "state.plist.a1B2c3",          "state.plist.backup",
                                          "state.plistXa1B2c3",          "state.plist.saving-a1B2c3"};
    for (const std::string& name : others) folder.writeText(name, "keep");

    std::string error;
    ASSERT_TRUE(platform::writeFileAtomically((folder.path() / "state.plist").string(), "new", &error))
        << error;

    std::set<std::string> expected = others;
    expected.insert("state.plist");
    EXPECT_EQ(namesIn(folder.path()), expected);
    EXPECT_EQ(folder.read("state.plist"), "new");
}

}  // namespace
