/*
 * Drives the leaderboard and achievement singletons against a scripted fake service and checks
 * what their delegates hear, what fetches they queue and what they keep cached. The fixture builds
 * on ScoresFixture, whose shared session is installed before the singletons are touched. It then
 * starts the fetch manager and registers one Listener as both delegates. Replies are scripted per
 * service path before the call that triggers a fetch, and runUntil pumps work until the Listener
 * has heard enough.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Quillet/core/queues/CCFetchManager.h"
#include "Quillet/core/scores/CCAchievementBuffer.h"
#include "Quillet/core/scores/QuilletAchievements.h"
#include "Quillet/core/scores/QuilletLeaderboards.h"
#include "tests/Quillet/core/scores/ScoresFixture.h"

namespace quillet::testing {
namespace {

using platform::Value;

/// What the delegates heard: id, type, entries' player ids, category.
class Listener : public QuilletLeaderboardDelegate, public QuilletAchievementDelegate {
public:
    // Joins each entry's player id with a trailing space, writing "?" for an entry without one, so
    // two entries with ids 7 and 9 become "7 9 ".
    void quilletLeaderboardUpdated(const std::string& id, int type, const Value::Array& entries,
                                   int category) override {
        std::string players;
        for (const Value& entry : entries)
            players += QuilletLeaderboards::userIdForLeaderboardEntry(entry).value_or("?") + " ";
        heard.emplace_back(id, type, players, category);
    }
    void quilletAchievementsUpdated(const Value& achievements) override {
        this->achievements.push_back(achievements);
    }

    // One tuple per delegate call, in arrival order: board id, type, joined player ids, category.
    std::vector<std::tuple<std::string, int, std::string, int>> heard;
    std::vector<Value> achievements;
};

class QuilletLeaderboardsTest : public ScoresFixture {
protected:
    QuilletLeaderboardsTest() {
        CCFetchManager::sharedInstance()->startFetching();
        // boards_ is already set here because member initialisers run before the constructor body,
        // and ScoresFixture's session was installed before both.
        boards_->setDelegate(&listener_);
        QuilletAchievements::sharedInstance()->setDelegate(&listener_);
    }
    ~QuilletLeaderboardsTest() override {
        // Dropping both singletons keeps cached documents and the delegate pointer to this
        // Listener from reaching the next test, which builds a new Listener.
        QuilletLeaderboards::releaseSharedInstance();
        QuilletAchievements::releaseSharedInstance();
    }

    /// The URLs of the fetches queued, in order.
    static std::vector<std::string> fetches() {
        std::vector<std::string> urls;
        for (const auto& data : CCFetchManager::sharedInstance()->fetchQueue())
            urls.push_back(data->_url->absoluteString());
        return urls;
    }
    // Scripts `times` identical replies for the leaderboard_data path, each a leaderboard document
    // wrapping data; pass 2 when a test expects two fetches.
    void answerLeaderboards(const std::string& data, int times = 1) {
        service_.scriptReplies("leaderboard_data", std::vector<testsupport::HttpReply>(
                                                       times, documentReply("leaderboard", data)));
    }

    QuilletLeaderboards* boards_ = QuilletLeaderboards::sharedInstance();
    Listener listener_;
};

TEST_F(QuilletLeaderboardsTest, TypeNamesAndSignedURLs) {
    // Every type from 0 to 10 names itself and reads back; 11 and -1 have no name, and the
    // capitalised "Global" reads as -1 even though fetch URLs carry "global".
    for (int type = 0; type <= 10; ++type)
        EXPECT_EQ(QuilletLeaderboards::leaderboardTypeFromString(
                      *QuilletLeaderboards::stringForLeaderboardType(type)),
                  type);
    EXPECT_FALSE(QuilletLeaderboards::stringForLeaderboardType(11));
    EXPECT_FALSE(QuilletLeaderboards::stringForLeaderboardType(-1));
    EXPECT_EQ(QuilletLeaderboards::leaderboardTypeFromString("Global"), -1);

    // Both category bits set give top=1&curUser=1 in the URL, and type 7 is written as "today".
    boards_->setCategoriesToGet(QuilletLeaderboards::kTopEntries | QuilletLeaderboards::kCurrentUser);
    EXPECT_EQ(boards_->urlForLeaderboardID("LB_Rome", 7)->absoluteString(),
              serviceURL("leaderboard_data?gameConfigID=LB_Rome&sig=4cb7abc526fcfde9bbbefca8ef533d4c&type="
                         "today&top=1&curUser=1"));
}

TEST_F(QuilletLeaderboardsTest, APartMissingFromTheCacheIsFetchedAloneAndDeliveredPartByPart) {
    answerLeaderboards(
        R"({"top20":[{"quilletplayerid":"7"},{"quilletplayerid":"9"}],"user":{"quilletplayerid":"42"}})");
    // The first read misses the cache and returns nothing, but queues one fetch for the
    // top-entries part alone, of type global.
    EXPECT_FALSE(boards_->top20EntriesForLeaderboardID("LB1"));
    ASSERT_EQ(fetches().size(), 1u);
    EXPECT_TRUE(fetches()[0].ends_with("&type=global&top=1"));
    // The read sets the categories only for its own fetch and puts the previous value, 0, back
    // afterwards.
    EXPECT_EQ(boards_->categoriesToGet(), 0) << "restored";

    ASSERT_TRUE(runUntil([&] { return !listener_.heard.empty(); }));
    using Heard = std::vector<std::tuple<std::string, int, std::string, int>>;
    // One document yields two deliveries for type 0: the top20 list with category 1, then the user
    // entry with category 8.
    EXPECT_EQ(listener_.heard, (Heard{{"LB1", 0, "7 9 ", 1}, {"LB1", 0, "42 ", 8}}));
    // The arrival is also recorded in the session's leaderboard buffer.
    EXPECT_TRUE(session_scores_.boards.timestampForLeaderboard("LB1"));
    ASSERT_TRUE(boards_->top20EntriesForLeaderboardID("LB1"));
    EXPECT_TRUE(fetches().empty()) << "answered from the cache";
}

TEST_F(QuilletLeaderboardsTest, ADocumentOfAnUnknownTypeIsDeliveredAsGlobal) {
    answerLeaderboards(R"({"top20_friends":[]})");
    // Type 99 has no name, so the delivery reports type 0; a top20_friends list is delivered under
    // kFriends.
    boards_->downloadLeaderboardDataForID("LB1", 99);
    ASSERT_TRUE(runUntil([&] { return !listener_.heard.empty(); }));
    EXPECT_EQ(std::get<1>(listener_.heard[0]), 0);
    EXPECT_EQ(std::get<3>(listener_.heard[0]), QuilletLeaderboards::kFriends);
}

TEST_F(QuilletLeaderboardsTest, AForcedDownloadWaitsHalfAnHourAfterTheLastArrival) {
    // Two replies are scripted because two fetches are expected; the clock starts at 1,800,000,000
    // seconds since 1970.
    answerLeaderboards(R"({"top20":[]})", 2);
    setNow(1'800'000'000);
    boards_->downloadLeaderboardDataForID("LB1");
    ASSERT_TRUE(runUntil([&] { return listener_.heard.size() == 1; }));
    boards_->downloadLeaderboardDataForID("LB1");
    setNow(1'800'000'000 + 1800);
    boards_->downloadLeaderboardDataForID("LB1", 0, true);
    // Neither the plain repeat nor a forced download exactly 1800 seconds after the arrival leaves
    // a fetch queued; at 1801 seconds the forced one queues, so the wait must be strictly longer
    // than half an hour.
    EXPECT_TRUE(fetches().empty());
    setNow(1'800'000'000 + 1801);
    boards_->downloadLeaderboardDataForID("LB1", 0, true);
    EXPECT_EQ(fetches().size(), 1u);
    ASSERT_TRUE(runUntil([&] { return listener_.heard.size() == 2; }));
}

TEST_F(QuilletLeaderboardsTest, AnImprovedScoreForgetsTheCachedDocumentsOfExactlyItsBoard) {
    // Both boards are fetched first so each has a cached type 0 document.
    answerLeaderboards(R"({"top20":[]})", 2);
    boards_->downloadLeaderboardDataForID("LB1");
    boards_->downloadLeaderboardDataForID("LB10");
    ASSERT_TRUE(runUntil([&] { return listener_.heard.size() == 2; }));
    CCAchievementBuffer buffer(session_scores_, bridge_);
    // Posting a result for LB1 drops LB1's cache but keeps LB10's, so the match is on the whole
    // id, not a prefix.
    buffer.postLeaderboardResult(10, "LB1", false, std::nullopt, false);
    EXPECT_FALSE(boards_->dataForLeaderboardID("LB1", 0));
    EXPECT_TRUE(boards_->dataForLeaderboardID("LB10", 0));
}

TEST_F(QuilletLeaderboardsTest, EntryReaders) {
    // Position and percentile arrive as strings; position is read as a number while percentile
    // stays text, and the time reader returns the same score field.
    const Value entry(Value::Dictionary{{"quilletplayerid", Value("42")},
                                        {"username", Value("ana")},
                                        {"position", Value("12")},
                                        {"percentile", Value("88")},
                                        {"score", Value(123.5)}});
    EXPECT_EQ(QuilletLeaderboards::userIdForLeaderboardEntry(entry), "42");
    EXPECT_EQ(QuilletLeaderboards::usernameForLeaderboardEntry(entry), "ana");
    EXPECT_EQ(QuilletLeaderboards::positionForLeaderboardEntry(entry), 12);
    EXPECT_EQ(QuilletLeaderboards::percentileRankForLeaderboardEntry(entry), "88");
    EXPECT_EQ(QuilletLeaderboards::scoreForLeaderboardEntry(entry), 123.5);
    EXPECT_EQ(QuilletLeaderboards::timeForLeaderboardEntry(entry), 123.5);

    // Numeric position and percentile, and a null value, fall back to -1, nothing, nothing and 0.
    const Value numbers(Value::Dictionary{{"position", Value(12)}, {"percentile", Value(88)}});
    for (const Value& odd : {numbers, Value()}) {
        EXPECT_EQ(QuilletLeaderboards::positionForLeaderboardEntry(odd), -1);
        EXPECT_FALSE(QuilletLeaderboards::percentileRankForLeaderboardEntry(odd));
        EXPECT_FALSE(QuilletLeaderboards::userIdForLeaderboardEntry(odd));
        EXPECT_EQ(QuilletLeaderboards::scoreForLeaderboardEntry(odd), 0);
    }
}

TEST_F(QuilletLeaderboardsTest, TheAchievementsDocumentIsFetchedOnceAndDelivered) {
    service_.scriptReplies("achievement_data",
                           {documentReply("achievement", R"({"achievements":["a1","a2"]})")});
    // The first read finds nothing cached, returns empty and starts the fetch that the scripted
    // reply answers.
    EXPECT_TRUE(QuilletAchievements::sharedInstance()->dataForAchievements().empty());
    ASSERT_TRUE(runUntil([&] { return !listener_.achievements.empty(); }));
    const Value expected(Value::Array{Value("a1"), Value("a2")});
    EXPECT_EQ(listener_.achievements[0], expected);
    EXPECT_EQ(QuilletAchievements::sharedInstance()->getAchievementsUnlocked(), expected);
    // Once delivered, the document is cached, so the read above queued no further fetch.
    EXPECT_TRUE(fetches().empty());

    // A new achievement state forgets the document, so the next read fetches it again.
    CCAchievementBuffer buffer(session_scores_, bridge_);
    buffer.postAchievement("a3", true, std::nullopt, false, std::nullopt);
    EXPECT_TRUE(QuilletAchievements::sharedInstance()->getAchievementsUnlocked().isNull());
    EXPECT_EQ(fetches().size(), 1u);
}

TEST_F(QuilletLeaderboardsTest, WithoutASessionNothingIsFetched) {
    // Without a shared session neither singleton queues a fetch, and their reads come back empty.
    CCScoresSession::setShared(nullptr);
    EXPECT_FALSE(boards_->top20EntriesForLeaderboardID("LB1"));
    EXPECT_TRUE(QuilletAchievements::sharedInstance()->dataForAchievements().empty());
    EXPECT_TRUE(fetches().empty());
}

}  // namespace
}  // namespace quillet::testing
