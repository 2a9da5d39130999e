#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "Quillet/core/store/CCDataStore.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace quillet {
namespace {

using platform::Decimal;
using platform::Ref;
using platform::Value;
using namespace datastore_keys;

/// 2010-11-01 12:00:00 UTC, in seconds since 1970.
constexpr double kNow1970 = 1288612800;

class CCDataStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSource_ =
            platform::CalendarClock::setSource([] { return kNow1970 - platform::kSecondsFrom1970To2001; });
        // Nothing another test left on the main loop may write into this test's files.
        while (platform::RunLoop::main().runOnce()) {
        }
    }
    void TearDown() override { platform::CalendarClock::setSource(previousSource_); }

    std::string path() const { return (folder_.path() / "DataStore").string(); }
    Ref<CCDataStore> open() const { return platform::makeRef<CCDataStore>(path()); }
    bool fileExists() const { return std::filesystem::exists(path()); }

    testsupport::TempFolder folder_;
    platform::CalendarClock::Source previousSource_;
};

TEST_F(CCDataStoreTest, EveryKindOfValueComesBackFromTheFile) {
    const Value usage(Value::Array{1288612800, "UI_START", Value(), Value(),
                                   Value(*Decimal::fromText("2.50")), Value(), "profile"});
    const Value::Dictionary contents{
        {kCurrentUsageData, Value::Array{usage, usage}},
        {kUiReplacement, Value::Dictionary{{"ach_1", "Halfway there"}}},
        {kImageActivate, Value::Array{"gem", "sword"}},
        {kCurrentSessionMins, 12},
        {kLastSessionInterval, 1288612800.25},
        {kLoginUiActivated, true},
        {kLoginTosAccepted, false},
        {kLeaderboardBuffer, Value::Dictionary{{"board", Value(Value::Date{310000000.5})}}},
        {kFacebookPermission, "NO"},
        {"bytes", Value(Value::Data{0, 1, 255})},
    };
    {
        Ref<CCDataStore> store = open();
        EXPECT_TRUE(store->dictionary().empty());
        store->set_dictionary(contents);
        ASSERT_TRUE(store->writeToFile());
    }
    Ref<CCDataStore> reread = open();
    const Value::Dictionary back = reread->dictionary();
    EXPECT_EQ(contents, back);
    EXPECT_TRUE(back[kLoginUiActivated].isBoolean());
    EXPECT_TRUE(back[kLoginTosAccepted].isBoolean());
    EXPECT_TRUE(back[kCurrentUsageData].asArray()[0].asArray()[2].isNull());
    EXPECT_EQ("2.5", back[kCurrentUsageData].asArray()[0].asArray()[4].asDecimal().text());
    EXPECT_TRUE(back[kLeaderboardBuffer]["board"].isDate());
}

TEST_F(CCDataStoreTest, AnUnreadableFileIsKeptAsideAndLogged) {
    const std::string garbage = "not an archive at all";
    folder_.writeText("DataStore", garbage);
    testsupport::LogCapture log;
    Ref<CCDataStore> store = open();
    EXPECT_TRUE(store->dictionary().empty());
    const std::vector<std::string> copies = folder_.unreadableCopiesOf("DataStore");
    ASSERT_EQ(1u, copies.size());
    ASSERT_EQ(2u, log.lines().size());
    EXPECT_EQ(0u, log.lines()[0].rfind("Quillet Error: the data store " + path() + " cannot be read", 0));
    EXPECT_EQ("Quillet Error: the data store kept the unreadable file as " + copies[0], log.lines()[1]);
    EXPECT_EQ(garbage, folder_.read(copies[0]));

    store->setSpoofUdid("fresh");
    EXPECT_EQ(copies, folder_.unreadableCopiesOf("DataStore"));  // the next write leaves it alone
    EXPECT_EQ(garbage, folder_.read(copies[0]));
    EXPECT_EQ("fresh", open()->spoofUdid());

    // An archive whose root is not a dictionary is no store either.
    platform::KeyedArchiver archiver;
    archiver.encodeValue("root", Value(Value::Array{1}));
    ASSERT_TRUE(archiver.writeToFile(path()));
    EXPECT_TRUE(open()->dictionary().empty());
    EXPECT_EQ(2u, folder_.unreadableCopiesOf("DataStore").size());
}

TEST_F(CCDataStoreTest, AMissingFileIsAQuietFirstRun) {
    testsupport::LogCapture log;
    EXPECT_TRUE(open()->dictionary().empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fileExists());
}

TEST_F(CCDataStoreTest, UsageIsStampedAndWrittenOnALaterTurnOfTheMainLoop) {
    Ref<CCDataStore> store = open();
    store->logUsageDataForUiActivatedWithType("profile");
    store->logUsageDataForTabActivated("friends");
    const Value expected(Value::Array{
        Value::Array{1288612800, "UI_START", Value(), Value(), Value(), Value(), "profile"},
        Value::Array{1288612800, "TAB_ACT", Value(), Value(), Value(), Value(), "friends"},
    });
    EXPECT_EQ(expected, store->valueForKey(kCurrentUsageData));
    EXPECT_FALSE(fileExists());
    platform::RunLoop::main().runOnce();
    EXPECT_EQ(expected, open()->valueForKey(kCurrentUsageData));

    // A record from a screen keeps its own slots but slot 0.
    std::filesystem::remove(path());
    store->logUsageData(Value::Array{"old time", "SHARE", "x", Value(), Value(), Value(), "tw"}, true);
    EXPECT_EQ((Value(Value::Array{1288612800, "SHARE", "x", Value(), Value(), Value(), "tw"})),
              open()->valueForKey(kCurrentUsageData).asArray().at(2));
}

TEST_F(CCDataStoreTest, MovingUsageToReadyWritesOnlyWhenThereWasUsage) {
    Ref<CCDataStore> store = open();
    store->setValueForKey(kReadyUsageData, Value(Value::Array{"stale"}));
    store->moveUsageDataToReadyToGo();
    EXPECT_TRUE(store->readyToGoUsageData().isNull());
    EXPECT_FALSE(fileExists());

    store->logUsageData(CCDataStore::nullUsageArray(), false);
    store->moveUsageDataToReadyToGo();
    Ref<CCDataStore> reread = open();
    EXPECT_EQ(1u, reread->readyToGoUsageData().asArray().size());
    EXPECT_TRUE(reread->valueForKey(kCurrentUsageData).isNull());
}

TEST_F(CCDataStoreTest, TokensActivationsAndTheDeviceIdentifier) {
    Ref<CCDataStore> store = open();
    EXPECT_FALSE(store->textForToken("t"));
    store->setTextForToken("Sword of Rome", "sword_title");
    store->setImageActivationList(Value::Array{"sword", "shield"});
    store->setSpoofUdid("device-1");
    store->removeTextForToken("sword_title");  // not written by itself

    Ref<CCDataStore> reread = open();
    EXPECT_EQ("Sword of Rome", reread->textForToken("sword_title"));
    EXPECT_FALSE(store->textForToken("sword_title"));
    EXPECT_TRUE(reread->isImageActivationSetForToken("shield"));
    EXPECT_FALSE(reread->isImageActivationSetForToken("bow"));
    EXPECT_EQ("device-1", reread->spoofUdid());

    reread->resetAllTokens();
    EXPECT_FALSE(reread->textForToken("sword_title"));
    reread->setImageActivationList(std::nullopt);
    reread->setSpoofUdid(std::nullopt);
    EXPECT_FALSE(open()->isImageActivationSetForToken("shield"));
    EXPECT_FALSE(open()->spoofUdid());
}

TEST_F(CCDataStoreTest, AnotherThreadWritesWhileTheMainThreadChangesTheStore) {
    // Each write is flushed to disk, so a few dozen rounds a side are what the test can afford.
    constexpr int kRounds = 30;
    Ref<CCDataStore> store = open();
    std::thread postQueueWriter([&store] {
        for (int i = 0; i < kRounds; ++i) {
            store->removeValueForKey(kHaveSeenGlobalNews);
            store->setValueForKey(kHaveSeenGlobalNews, Value(i % 2 == 1));
            store->writeToFile();
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        store->setTextForToken("text " + std::to_string(i), "token" + std::to_string(i % 7));
        store->logUsageData(CCDataStore::nullUsageArray(), true);
    }
    postQueueWriter.join();
    ASSERT_TRUE(store->writeToFile());
    const Value::Dictionary saved = open()->dictionary();
    EXPECT_EQ(store->dictionary(), saved);
    EXPECT_EQ(static_cast<std::size_t>(kRounds), saved[kCurrentUsageData].asArray().size());
    EXPECT_EQ(Value(true), saved[kHaveSeenGlobalNews]);  // the thread's last
}

TEST_F(CCDataStoreTest, TheSharedStoreLivesInTheDocumentsFolder) {
    const std::string previous = platform::FileLocations::documentsPath();
    platform::FileLocations::setDocumentsPath(folder_.path().string());
    CCDataStore* shared = CCDataStore::sharedInstance();
    EXPECT_EQ(shared, CCDataStore::sharedInstance());
    EXPECT_EQ(path(), shared->saveFilePath());
    shared->setValueForKey(kFirstRun, Value("YES"));
    CCDataStore::releaseSharedInstance();
    platform::FileLocations::setDocumentsPath(previous);
    EXPECT_EQ(Value("YES"), open()->valueForKey(kFirstRun));
}

}  // namespace
}  // namespace quillet
