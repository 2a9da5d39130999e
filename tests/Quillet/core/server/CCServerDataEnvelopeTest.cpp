/*
 * Checks how server data documents are read from and written to their JSON envelope. The envelope
 * holds a meta object with type and timestamp, an optional data object, and an internal object
 * with url, pri and nocache that is written only on request. The tests cover the two-way type
 * table, the class each type builds, the errors raised on bad input, and timestamp truncation and
 * clamping. They also cover equality, fetch order, device tokens and keyed archiving. Each test
 * runs inside an autorelease pool.
 */
#include <gtest/gtest.h>

#include "Quillet/core/json/QLJSON.h"
#include "Quillet/core/server/CCAbstractServerData.h"
#include "Quillet/core/server/CCDeviceToken.h"
#include "Quillet/core/server/CCPlayerData.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "tests/support/Expect.h"

namespace quillet {
namespace {

using platform::Ref;
using platform::Value;

// Compares parsed values, so key order and spacing in written text do not matter.
Value parsed(const std::string& text) { return *QLJSON().objectWithString(text); }

class CCServerDataEnvelopeTest : public ::testing::Test {
protected:
    platform::AutoreleasePool pool_;
};

TEST_F(CCServerDataEnvelopeTest, TypeTextsMapBothWaysAndUnknownsFallOut) {
    const char* texts[] = {"analytic",   "uidesc",      "image",         "token",
                           "nullpost",   "leaderboard", "gkleaderboard", "gkachievement",
                           "playerdata", "achievement", "affiliate"};
    // Types 1 to 11 map to the texts in this order and back again.
    for (int type = 1; type <= 11; ++type) {
        EXPECT_EQ(CCAbstractServerData::stringFromDataType(type), texts[type - 1]);
        EXPECT_EQ(CCAbstractServerData::dataTypeFromString(texts[type - 1]), type);
    }
    for (int type : {-1, 0, 12}) EXPECT_EQ(CCAbstractServerData::stringFromDataType(type), "unknown");
    // Matching is exact: capitals or a trailing space fail, and the text "unknown" itself is not a
    // type.
    for (const char* text : {"unknown", "PlayerData", "", "playerdata "})
        EXPECT_EQ(CCAbstractServerData::dataTypeFromString(text), -1) << text;
}

TEST_F(CCServerDataEnvelopeTest, EnvelopesBecomeObjectsOfTheirType) {
    struct Case {
        const char* type;
        const char* className;
        int priority;
    };
    // Only uidesc starts with fetch priority 10000; every other type starts at 0.
    const Case cases[] = {
        {"analytic", "CCAnalyticData", 0},
        {"uidesc", "CCUIDescription", 10000},
        {"image", "CCImageData", 0},
        {"token", "CCDeviceToken", 0},
        {"nullpost", "CCNullPost", 0},
        {"leaderboard", "CCLeaderboardData", 0},
        {"gkleaderboard", "CCGameCenterLeaderboardData", 0},
        {"gkachievement", "CCGameCenterAchievementData", 0},
        {"playerdata", "CCPlayerData", 0},
        {"achievement", "CCAchievementData", 0},
        {"affiliate", "CCAffiliateData", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The envelope has meta and internal but no data or url, so nothing is available and _url
        // stays empty, while nocache and the fractional timestamp carry over.
        CCAbstractServerData* data = CCAbstractServerData::serverDataFromJSONData(
            std::string(R"({"meta":{"type":")") + c.type +
            R"(","timestamp":1700000000.75},"internal":{"nocache":true}})");
        ASSERT_TRUE(data);
        EXPECT_EQ(data->className(), c.className);
        EXPECT_EQ(data->_dataType, CCAbstractServerData::dataTypeFromString(c.type));
        EXPECT_EQ(data->_fetchPriority, c.priority);
        EXPECT_DOUBLE_EQ(*data->_timeStamp, 1700000000.75);
        EXPECT_TRUE(data->_doNotCacheOverride);
        EXPECT_FALSE(data->_url);
        EXPECT_FALSE(data->dataAvailable());
    }
}

TEST_F(CCServerDataEnvelopeTest, APlayerDocumentReadsItsMembers) {
    // The player id is beyond what a double holds exactly, yet it comes back as text with every
    // digit.
    auto* player = dynamic_cast<CCPlayerData*>(CCAbstractServerData::serverDataFromJSONData(
        R"({"meta":{"type":"playerdata","timestamp":1700000000},"data":{"badge":3,"quilletplayerid":9007199254740993,)"
        R"("facebookuser":true,"goods":{},"balances":{"gold":5},"gifts":[1234567890]}})"));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->_dataType, 9);
    EXPECT_EQ(*player->_timeStamp, 1700000000);
    EXPECT_EQ(player->badge(), 3);
    EXPECT_EQ(player->quilletplayerid(), "9007199254740993");
    EXPECT_TRUE(player->facebookUser());
    EXPECT_FALSE(player->twitterUser());
    // Absent members read as -1 or null, and the empty goods object also reads as null.
    EXPECT_EQ(player->quilletFriends(), -1);
    EXPECT_TRUE(player->goods().isNull());
    EXPECT_EQ(player->balances()["gold"].intValue(), 5);
    EXPECT_TRUE(player->quilletUser().isNull());

    // Setting goods rewrites _postData from the main data dictionary, so the two parse equal.
    player->setGoods(Value::Dictionary{{"sword", 1}});
    EXPECT_EQ(parsed(*player->_postData), Value(*player->_mainDataDictionary));
}

TEST_F(CCServerDataEnvelopeTest, WhatIsNoEnvelopeGivesNothingOrRaises) {
    // Envelopes with an unknown or missing type, or a meta that is not an object, give nullptr
    // instead of raising.
    for (const char* text : {R"({"meta":{"type":"unknown","timestamp":1}})", R"({"meta":{"type":"other"}})",
                             R"({"data":{"a":1}})", R"({"meta":"playerdata"})"})
        EXPECT_EQ(CCAbstractServerData::serverDataFromJSONData(text), nullptr) << text;
    EXPECT_RAISES(CCAbstractServerData::serverDataFromJSONData(""), "CCAbstractServerData noinit",
                  "No data supplied to initFromJSONData");
    EXPECT_RAISES(CCAbstractServerData::serverDataFromJSONData(std::nullopt), "CCAbstractServerData noinit",
                  "No data supplied to initFromJSONData");
    // Valid JSON that is not an object, such as an array or a string, fails with the same reason
    // as broken text.
    for (const char* text : {"[1,2]", "{\"meta\":", "not json", "\"text\""})
        EXPECT_RAISES(CCAbstractServerData::serverDataFromJSONData(text), "CCAbstractServerData noinit",
                      "Unable to decode data");
}

TEST_F(CCServerDataEnvelopeTest, WrittenEnvelopesCarryInternalOnlyWhenStoredWithAURL) {
    Ref<CCAbstractServerData> fresh = CCAbstractServerData::serverData();
    // The fraction is dropped on writing, so 1700000000.9 becomes 1700000000, and a bare object
    // writes type unknown.
    fresh->_timeStamp = 1700000000.9;
    EXPECT_EQ(parsed(fresh->JSONRepresentation()),
              parsed(R"({"meta":{"type":"unknown","timestamp":1700000000}})"));
    // Without a URL, asking for internal adds nothing.
    EXPECT_EQ(parsed(fresh->JSONRepresentationWithInternal(true)), parsed(fresh->JSONRepresentation()));

    // The raw pointer is kept for calls made after the Ref takes ownership.
    auto* post = new CCNullPost;
    Ref<CCNullPost> held = Ref<CCNullPost>::adopt(post);
    post->initWithUrl(platform::net::URL::parse("https://h/quillet/achievement_obtained?x=1"));
    post->_timeStamp = 5;
    post->_fetchPriority = 10;
    post->_mainDataDictionary = Value::Dictionary{{"k", "v"}};
    EXPECT_EQ(parsed(post->JSONRepresentation()),
              parsed(R"({"meta":{"type":"nullpost","timestamp":5},"data":{"k":"v"}})"));
    // With a URL, internal carries url, pri and nocache, here false.
    EXPECT_EQ(
        parsed(post->JSONRepresentationWithInternal(true)),
        parsed(
            R"({"meta":{"type":"nullpost","timestamp":5},"data":{"k":"v"},)"
            R"("internal":{"url":"https://h/quillet/achievement_obtained?x=1","pri":10,"nocache":false}})"));

    // Reading the written text back restores url and priority, and the copy equals the original.
    CCAbstractServerData* read =
        CCAbstractServerData::serverDataFromJSONData(post->JSONRepresentationWithInternal(true));
    EXPECT_EQ(read->_url->absoluteString(), "https://h/quillet/achievement_obtained?x=1");
    EXPECT_EQ(read->_fetchPriority, 10);
    EXPECT_TRUE(read->isEqual(post));
}

TEST_F(CCServerDataEnvelopeTest, TimeStampsFromOutsideWriteAsWholeNumbersInRange) {
    struct Case {
        const char* timestamp;
        double written;
    };
    // Timestamps are cut toward zero, so -7.9 becomes -7, and huge values are clamped to ±9.2e18
    // when written.
    const Case cases[] = {{"-7.9", -7}, {"1e300", 9.2e18}, {"-1e300", -9.2e18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timestamp);
        CCAbstractServerData* read = CCAbstractServerData::serverDataFromJSONData(
            std::string(R"({"meta":{"type":"nullpost","timestamp":)") + c.timestamp + "}}");
        ASSERT_TRUE(read);
        EXPECT_EQ(parsed(read->JSONRepresentation())["meta"]["timestamp"].doubleValue(), c.written);
    }
}

TEST_F(CCServerDataEnvelopeTest, EqualityNeedsEqualMainDataAndOrderFollowsUnsignedPriority) {
    auto* a = CCAbstractServerData::serverDataFromJSONData(R"({"meta":{"type":"leaderboard"}})");
    auto* b = CCAbstractServerData::serverDataFromJSONData(R"({"meta":{"type":"leaderboard"}})");
    a->_url = b->_url = platform::net::URL::parse("http://h/same");
    // The same type and URL are not enough while neither document has main data.
    EXPECT_FALSE(a->isEqual(b));
    a->_mainDataDictionary = Value::Dictionary{{"x", 1}, {"y", 2}};
    b->_mainDataDictionary = Value::Dictionary{{"y", 2}, {"x", 1}};
    // Equal dictionaries built in different key orders make the documents equal.
    EXPECT_TRUE(a->isEqual(b));

    struct Case {
        int mine, theirs, order;
    };
    // The comparator gives -1, 1 or 0 as this priority is below, above or equal to the other;
    // priorities compare as unsigned, so -1 sorts after 5.
    for (const Case c : {Case{5, 100, -1}, Case{100, 5, 1}, Case{7, 7, 0}, Case{-1, 5, 1}}) {
        a->_fetchPriority = c.mine;
        b->_fetchPriority = c.theirs;
        EXPECT_EQ(a->fetchComparator(*b), c.order);
    }
}

TEST_F(CCServerDataEnvelopeTest, ADeviceTokenPostsItsHexTextAndIsNeverCached) {
    Ref<CCDeviceToken> token = Ref<CCDeviceToken>::adopt(new CCDeviceToken);
    // Each byte is written as two lowercase hex digits, so 0xAB 0xCD gives "abcd"; the token is
    // type 4 and is not cached even without an override.
    token->initWithDeviceToken({0xAB, 0xCD});
    EXPECT_EQ(token->_postData, "abcd");
    EXPECT_EQ(token->_dataType, 4);
    EXPECT_TRUE(token->doNotCache());
}

TEST_F(CCServerDataEnvelopeTest, ArchivesKeepTheStoredEnvelopeAndUnreadableOnesComeBackEmpty) {
    CCAbstractServerData::registerArchiveClasses();
    auto* player = CCAbstractServerData::serverDataFromJSONData(
        R"({"meta":{"type":"playerdata","timestamp":42},"data":{"badge":1},"internal":{"url":"http://h/u","pri":3}})");
    // The archive keeps the envelope with its internal part, so url, priority and data survive the
    // round trip.
    platform::KeyedArchiver archiver;
    archiver.encodeObjects("root", {player});
    const auto bytes = archiver.encodedData();
    ASSERT_TRUE(bytes);
    auto reader = platform::KeyedUnarchiver::fromData(*bytes);
    auto items = reader->decodeObjects<CCPlayerData>("root");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->_url->absoluteString(), "http://h/u");
    EXPECT_EQ(items[0]->_fetchPriority, 3);
    EXPECT_EQ(items[0]->badge(), 1);

    platform::KeyedArchiver broken;
    // Garbage claims the CCPlayerData class name but stores text that is not JSON under the
    // envelope key.
    struct Garbage : platform::Coding {
        std::string codingClassName() const override { return "CCPlayerData"; }
        void encodeWithCoder(platform::KeyedArchiver& coder) const override {
            coder.encodeValue("CCAbstractServerData", "{not json");
        }
    } garbage;
    broken.encodeObjects("root", {&garbage});
    auto brokenReader = platform::KeyedUnarchiver::fromData(*broken.encodedData());
    // The unreadable entry is not dropped: one object comes back with type 0, no URL and no data.
    auto empties = brokenReader->decodeObjects<CCAbstractServerData>("root");
    ASSERT_EQ(empties.size(), 1u);
    EXPECT_EQ(empties[0]->_dataType, 0);
    EXPECT_FALSE(empties[0]->_url);
    EXPECT_FALSE(empties[0]->dataAvailable());
}

}  // namespace
}  // namespace quillet
