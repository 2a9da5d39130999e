#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/SavedFile.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

using testsupport::TempFolder;

// A saved file is read whole up to its kind's limit, and not at all past it or when it is no
// regular file; a link to a regular file is read as the file.
TEST(SavedFileTest, OnlyARegularFileUpToTheLimitIsRead) {
    TempFolder folder;
    const std::string full = folder.writeText("full", std::string(64, 'a'));
    const std::string past = folder.writeText("past", std::string(65, 'a'));
    const std::string linked = (folder.path() / "linked").string();
    std::filesystem::create_symlink(full, linked);
    const struct {
        std::string path;
        std::optional<std::string> read;
        std::string reason;  // how the failure's words end
    } cases[] = {
        {full, std::string(64, 'a'), ""},
        {linked, std::string(64, 'a'), ""},
        {folder.writeText("empty", ""), std::string(), ""},
        {past, std::nullopt, "holds 65 bytes, more than the 64 a file of its kind may"},
        {folder.plantEndless("zeroes", TempFolder::Endless::LinkToZeroes), std::nullopt,
         "is not a regular file"},
        {folder.plantEndless("fifo", TempFolder::Endless::Fifo), std::nullopt, "is not a regular file"},
        {folder.path().string(), std::nullopt, "is not a regular file"},
        {(folder.path() / "missing").string(), std::nullopt, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(readSavedFile(c.path, 64, &error), c.read);
        EXPECT_TRUE(error.ends_with(c.reason)) << error;
    }
}

}  // namespace
}  // namespace platform
