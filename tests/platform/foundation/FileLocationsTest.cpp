#include "platform/foundation/FileLocations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

class FileLocationsTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("locations-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "sounds");
        std::ofstream(root_ / "menu.plist") << "x";
        std::ofstream(root_ / "sounds" / "pop.wav") << "x";
        FileLocations::setBundlePath(root_.string());
    }
    void TearDown() override {
        FileLocations::setBundlePath("");
        fs::remove_all(root_);
    }
    fs::path root_;
};

TEST_F(FileLocationsTest, FindsResourcesByNameTypeAndFolder) {
    EXPECT_EQ((root_ / "menu.plist").string(), FileLocations::pathForResource("menu.plist"));
    EXPECT_EQ((root_ / "menu.plist").string(), FileLocations::pathForResource("menu", "plist"));
    EXPECT_EQ((root_ / "sounds" / "pop.wav").string(), FileLocations::pathForResource("pop.wav", "", "sounds"));
    EXPECT_EQ("", FileLocations::pathForResource("missing.png"));
    EXPECT_EQ("", FileLocations::pathForResource("sounds"));  // a folder is not a resource
    EXPECT_EQ("", FileLocations::pathForResource(""));
}

TEST_F(FileLocationsTest, OverridesWinAndCanBeCleared) {
    EXPECT_EQ(root_.string(), FileLocations::bundlePath());
    FileLocations::setDocumentsPath("/tmp/docs-here");
    EXPECT_EQ("/tmp/docs-here", FileLocations::documentsPath());
    FileLocations::setDocumentsPath("");
    EXPECT_NE("/tmp/docs-here", FileLocations::documentsPath());
}

}  // namespace
}  // namespace platform
