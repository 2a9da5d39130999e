/*
 * Checks that CCDeviceIdentifier keeps one UUID per folder in a file named DeviceIdentifier. The
 * identifier is made on first use and read back afterwards. It is replaced when the kept text is
 * not well formed, and it is still given for the run when the folder cannot hold the file.
 * TempFolder gives each case its own folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quillet/core/session/CCDeviceIdentifier.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace quillet {
namespace {

using testsupport::TempFolder;

TEST(CCDeviceIdentifierTest, MadeOnceAndKeptInTheFolder) {
    TempFolder documents;
    const std::string folder = documents.path().string();
    const std::string first = CCDeviceIdentifier::deviceIdentifierInFolder(folder);
    EXPECT_TRUE(CCDeviceIdentifier::isWellFormed(first)) << first;
    EXPECT_EQ(first[14], '4');  // a random UUID
    EXPECT_EQ(documents.read("DeviceIdentifier"), first);
    // A second call reads the kept file instead of making a new identifier.
    EXPECT_EQ(CCDeviceIdentifier::deviceIdentifierInFolder(folder), first);

    TempFolder otherDevice;
    EXPECT_NE(CCDeviceIdentifier::deviceIdentifierInFolder(otherDevice.path().string()), first);
}

TEST(CCDeviceIdentifierTest, AnUnreadableKeptIdentifierIsReplacedAndKept) {
    // Each kept text here is rejected: empty, not a UUID, one digit short, lower case, and a
    // trailing newline. Only the exact upper-case form is accepted, as the check after the loop
    // shows.
    for (const char* kept :
         {"", "not an identifier", "0B5A3C1E-8D2F-4A6B-9C7D-1E2F3A4B5C6",
          "0b5a3c1e-8d2f-4a6b-9c7d-1e2f3a4b5c6d", "0B5A3C1E-8D2F-4A6B-9C7D-1E2F3A4B5C6D\n"}) {
        SCOPED_TRACE(kept);
        TempFolder documents;
        documents.writeText("DeviceIdentifier", kept);
        const std::string made = CCDeviceIdentifier::deviceIdentifierInFolder(documents.path().string());
        EXPECT_TRUE(CCDeviceIdentifier::isWellFormed(made));
        EXPECT_EQ(documents.read("DeviceIdentifier"), made);
        // What was there is kept beside it; an empty file held nothing to keep.
        const std::vector<std::string> copies = documents.unreadableCopiesOf("DeviceIdentifier");
        ASSERT_EQ(copies.size(), std::string(kept).empty() ? 0u : 1u);
        if (!copies.empty()) {
            EXPECT_EQ(documents.read(copies[0]), kept);
        }
    }
    TempFolder documents;
    documents.writeText("DeviceIdentifier", "0B5A3C1E-8D2F-4A6B-9C7D-1E2F3A4B5C6D");
    EXPECT_EQ(CCDeviceIdentifier::deviceIdentifierInFolder(documents.path().string()),
              "0B5A3C1E-8D2F-4A6B-9C7D-1E2F3A4B5C6D");
}

TEST(CCDeviceIdentifierTest, AFolderThatCannotHoldItStillGivesAnIdentifierForTheRun) {
    TempFolder documents;
    // A file named blocked sits where the folder path points, so the identifier cannot be written
    // under it.
    documents.writeText("blocked", "a file where a folder should be");
    const std::string folder = (documents.path() / "blocked").string();
    std::string made;
    const auto lines =
        testsupport::linesLoggedBy([&] { made = CCDeviceIdentifier::deviceIdentifierInFolder(folder); });
    EXPECT_TRUE(CCDeviceIdentifier::isWellFormed(made));
    // Exactly one log line reports that the identifier could not be kept.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("could not keep the device identifier"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace quillet
