#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Quillet/core/queues/CCServerDataFile.h"
#include "Quillet/core/session/CCDeviceIdentifier.h"
#include "Quillet/core/store/CCDataStore.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXKeychain.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gamekit/GameKit.h"
#include "platform/net/HTTPCookie.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/URL.h"
#include "platform/storekit/StoreKit.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace quillet::testing {
namespace {

// Every store that keeps a file in the documents folder, each over a file it cannot read: a copy of
// that file is kept before anything is saved over it, and while no copy can be made nothing is.

constexpr double kNow1970 = 1797000000.0;                                // 2026-12-11 14:40:00 UTC
constexpr const char* kFirstCopySuffix = ".unreadable-20261211-144000";  // the copy's name then
constexpr const char* kUnreadable = "not what this store writes";

struct SavedFile {
    const char* store;
    /// The file's name in the documents folder.
    const char* name;
    /// Opens the store over the file and answers a function that saves a change through it.
    std::function<std::function<void()>(const std::string& path)> open;
    /// Whether the file, read afresh, holds a change saved.
    std::function<bool(const std::string& path)> holdsAChange;
};

const HXProtectionSpace kSpace{false, "h", 1, "http", ""};

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<SavedFile> savedFiles() {
    return {
        {"preferences", "preferences.plist",
         [](const std::string& path) -> std::function<void()> {
             auto preferences = std::make_shared<platform::Preferences>(path);
             return [preferences, level = 0]() mutable {
                 preferences->setObject("level", ++level);
                 (void)preferences->synchronize();  // what it answers is what the file shows
             };
         },
         [](const std::string& path) { return platform::Preferences(path).integerForKey("level") > 0; }},
        {"Game Center", "GameCenter",
         [](const std::string& path) -> std::function<void()> {
             auto center = std::make_shared<platform::gamekit::GameCenter>(path);
             return [center] { center->setAlias("Changed"); };
         },
         [](const std::string& path) { return platform::gamekit::GameCenter(path).alias() == "Changed"; }},
        {"store", "StoreTransactions",
         [](const std::string& path) -> std::function<void()> {
             auto store = std::make_shared<platform::storekit::Store>(path);
             return [store] { store->addPayment({"coins", 1}); };
         },
         [](const std::string& path) { return !platform::storekit::Store(path).transactions().empty(); }},
        {"cookies", "Cookies",
         [](const std::string& path) -> std::function<void()> {
             auto storage = std::make_shared<platform::net::HTTPCookieStorage>(path);
             return [storage] {
                 const auto url = platform::net::URL::parse("http://www.example.com/");
                 const auto cookie =
                     platform::net::HTTPCookie::fromSetCookie("kept=1; Max-Age=3600", *url, kNow1970);
                 (void)storage->setCookies({*cookie});  // what it answers is what the file shows
             };
         },
         [](const std::string& path) { return !platform::net::HTTPCookieStorage(path).cookies().empty(); }},
        {"data store", "DataStore",
         [](const std::string& path) -> std::function<void()> {
             auto store = platform::makeRef<CCDataStore>(path);
             return [store] { store->setSpoofUdid("fresh"); };
         },
         [](const std::string& path) {
             return platform::makeRef<CCDataStore>(path)->spoofUdid() == "fresh";
         }},
        {"queue file", "PostManager",
         [](const std::string&) -> std::function<void()> {
             auto file = std::make_shared<CCServerDataFile>("PostManager");
             (void)file->read();  // found unreadable here
             return [file] { (void)file->write(*file->snapshot({})); };
         },
         [](const std::string& path) {
             std::string reason;
             return CCServerDataFile::objectsFromArchive(fileText(path), reason).has_value();
         }},
        {"keychain", "Credentials.plist",
         [](const std::string&) -> std::function<void()> {
             return [] { (void)HXKeychain::saveCredentials({"u", "secret"}, kSpace); };
         },
         [](const std::string&) { return HXKeychain::savedCredentials(kSpace).has_value(); }},
        {"device identifier", "DeviceIdentifier",
         [](const std::string&) -> std::function<void()> {
             return [] { (void)CCDeviceIdentifier::deviceIdentifier(); };
         },
         [](const std::string& path) { return CCDeviceIdentifier::isWellFormed(fileText(path)); }},
    };
}

class UnreadableSavedFileTest : public ::testing::Test {
protected:
    UnreadableSavedFileTest()
        : previousClock_(
              platform::CalendarClock::setSource([] { return kNow1970 - platform::kSecondsFrom1970To2001; })),
          previousDocuments_(platform::FileLocations::documentsPath()) {}
    ~UnreadableSavedFileTest() override {
        while (platform::RunLoop::main().runOnce()) {
        }
        platform::FileLocations::setDocumentsPath(previousDocuments_);
        platform::CalendarClock::setSource(previousClock_);
    }

    /// Makes `documents` the documents folder, with the store's file in it unreadable; its path.
    static std::string plantUnreadable(const testsupport::TempFolder& documents, const SavedFile& file) {
        platform::FileLocations::setDocumentsPath(documents.path().string());
        return documents.writeText(file.name, kUnreadable);
    }

    const platform::CalendarClock::Source previousClock_;
    const std::string previousDocuments_;
    testsupport::LogCapture log_;
};

TEST_F(UnreadableSavedFileTest, EveryStoreKeepsACopyOfAnUnreadableFileBeforeSavingOverIt) {
    for (const SavedFile& file : savedFiles()) {
        SCOPED_TRACE(file.store);
        testsupport::TempFolder documents;
        const std::string path = plantUnreadable(documents, file);

        file.open(path)();
        const std::vector<std::string> copies = documents.unreadableCopiesOf(file.name);
        ASSERT_EQ(1u, copies.size());
        EXPECT_EQ(path + kFirstCopySuffix, copies[0]);
        EXPECT_EQ(kUnreadable, documents.read(copies[0]));
        EXPECT_TRUE(file.holdsAChange(path));
        EXPECT_EQ(copies, documents.unreadableCopiesOf(file.name)) << "reading it back made no copy";
    }
}

TEST_F(UnreadableSavedFileTest, NoStoreSavesOverAnUnreadableFileWhileNoCopyOfItCanBeMade) {
    for (const SavedFile& file : savedFiles()) {
        SCOPED_TRACE(file.store);
        testsupport::TempFolder documents;
        const std::string path = plantUnreadable(documents, file);
        // Every name a copy could take now is taken.
        const std::string first = path + kFirstCopySuffix;
        documents.writeText(first, "an older copy");
        for (int taken = 2; taken < 100; ++taken)
            documents.writeText(first + "-" + std::to_string(taken), "an older copy");

        const std::function<void()> saveAChange = file.open(path);
        saveAChange();
        EXPECT_EQ(kUnreadable, documents.read(path));

        // Once a name is free again, the next save keeps its copy there and then writes.
        std::filesystem::remove(first + "-50");
        saveAChange();
        EXPECT_EQ(kUnreadable, documents.read(first + "-50"));
        EXPECT_TRUE(file.holdsAChange(path));
    }
}

// In a saved file's place, what no store may read whole: a file past every store's limit (read
// whole, then copied densely beside itself), a link to /dev/zero (read until memory runs out) or a
// FIFO (which holds the start for ever). Each store opens without reading it, moves it aside as it
// is, and saves a regular file in its place.
TEST_F(UnreadableSavedFileTest, EveryStoreMovesAsideUnreadWhatIsNoRegularFileOrPastItsLimit) {
    using Endless = testsupport::TempFolder::Endless;
    const struct {
        Endless kind;
        const char* name;
    } kinds[] = {{Endless::Huge, "huge"}, {Endless::LinkToZeroes, "link to zeroes"}, {Endless::Fifo, "FIFO"}};
    for (const auto& kind : kinds) {
        for (const SavedFile& file : savedFiles()) {
            SCOPED_TRACE(std::string(file.store) + ", " + kind.name);
            testsupport::TempFolder documents;
            platform::FileLocations::setDocumentsPath(documents.path().string());
            const std::string path = documents.plantEndless(file.name, kind.kind);
            struct stat planted {};
            ASSERT_EQ(0, lstat(path.c_str(), &planted));

            file.open(path)();
            const std::vector<std::string> copies = documents.unreadableCopiesOf(file.name);
            ASSERT_EQ(1u, copies.size());
            struct stat kept {};
            ASSERT_EQ(0, lstat(copies[0].c_str(), &kept));
            EXPECT_EQ(planted.st_ino, kept.st_ino) << "moved aside as it was, not copied";
            EXPECT_TRUE(file.holdsAChange(path));
        }
    }
}

}  // namespace
}  // namespace quillet::testing
