/*
 * Tests the buffers that decide which achievement, leaderboard and offer reports get queued as
 * signed posts to the service. Each test works on the scores fixture's post queue and data store:
 * it seeds earlier records under the buffer's data-store keys, builds a buffer and calls
 * postAchievement, postLeaderboardResult or postOffer. It then reads the queued URLs' query
 * parameters, the popups the session was asked to show, and the records the buffer kept. Because a
 * buffer reads its records when built, a case that seeds the store builds a new buffer afterwards.
 * Time-based boards are driven with setNow across Pacific midnights.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/core/scores/CCAchievementBuffer.h"
#include "Quillet/core/scores/CCLeaderboardBuffer.h"
#include "Quillet/core/scores/CCOffersBuffer.h"
#include "Quillet/core/session/CCUrlParameters.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/foundation/CalendarClock.h"
#include "tests/Quillet/core/scores/ScoresFixture.h"

namespace quillet::testing {
namespace {

using platform::Value;

// Midnights in Los Angeles: under daylight saving (UTC-7) and in winter (UTC-8).
constexpr double kSummerMidnight = 1782889200;  // 2026-07-01 00:00 PDT
constexpr double kWinterMidnight = 1768464000;  // 2026-01-15 00:00 PST

class CCAchievementBufferTest : public ScoresFixture {
protected:
    // Serves tests that seed nothing; tests that seed build their own buffer afterwards.
    CCAchievementBuffer buffer_{session_scores_, bridge_};

    // Replaces the whole stored dictionary under the key, so a loop case never inherits the
    // previous case's records.
    static void seed(const char* key, Value::Dictionary stored) {
        CCDataStore::sharedInstance()->setValueForKey(key, Value(std::move(stored)));
    }

    /// The query parameter of each queued post, in order.
    std::vector<std::string> queued(const char* parameter) const {
        // A URL lacking the parameter contributes an empty string, so positions stay aligned with
        // queuedURLs.
        std::vector<std::string> values;
        for (const std::string& url : queuedURLs())
            values.push_back(
                paramDictionaryFromUrlString(url).value_or(Value::Dictionary{})[parameter].stringValue());
        return values;
    }
};

TEST_F(CCAchievementBufferTest, AchievementReportsAndPopupAnswers) {
    struct Case {
        const char* name;
        std::optional<bool> recorded;  // state reported before
        bool popupMarked;
        bool obtained;
        std::optional<std::string> description;
        bool alwaysPopup;
        bool expectQueued;
        bool expectPopup;
        bool expectAnswer;
    };
    // Across the table a report is queued when no state was recorded or the state changed. The
    // answer is true when no popup mark exists or alwaysPopup is set. A popup is shown only when
    // the answer is true, the achievement is obtained and the description is longer than one
    // character, so the two-byte "é" still gives none. Take "toggled off": recorded true, marked,
    // not obtained, so value 0 is queued, but the mark blocks both answer and popup.
    const Case cases[] = {
        {"first obtained", std::nullopt, false, true, "Won Rome", false, true, true, true},
        {"same state again", true, true, true, "Won Rome", false, false, false, false},
        {"same state, always", true, true, true, "Won Rome", true, false, true, true},
        {"toggled off", true, true, false, "Won Rome", false, true, false, false},
        {"toggled on, popup given", false, true, true, "Won Rome", false, true, false, false},
        {"one character", std::nullopt, false, true, "W", false, true, false, true},
        {"no description", std::nullopt, false, true, std::nullopt, true, true, false, true},
        {"not obtained first", std::nullopt, false, false, "Won Rome", false, true, false, true},
        {"one non-ASCII character", std::nullopt, false, true, "\xC3\xA9", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shared queue and popup list are emptied per case so expectations see only this
        // case's post.
        session_scores_.posts->clearData();
        session_scores_.popups.clear();
        seed(datastore_keys::kAchievementBuffer,
             c.recorded ? Value::Dictionary{{"ach", Value(*c.recorded)}} : Value::Dictionary{});
        seed(datastore_keys::kAchievementBufferPopups,
             c.popupMarked ? Value::Dictionary{{"ach", Value(true)}} : Value::Dictionary{});
        // Built after seeding so it loads this case's records.
        CCAchievementBuffer buffer(session_scores_, bridge_);
        EXPECT_EQ(buffer.postAchievement("ach", c.obtained, c.description, c.alwaysPopup, std::nullopt),
                  c.expectAnswer);
        EXPECT_EQ(queued("value"), c.expectQueued ? std::vector<std::string>{c.obtained ? "1" : "0"}
                                                  : std::vector<std::string>{});
        using Popups = std::vector<std::pair<std::string, std::string>>;
        // description is dereferenced only when a popup is expected, and every such case has one.
        const Popups expected = c.expectPopup ? Popups{{"Achievement", *c.description}} : Popups{};
        EXPECT_EQ(session_scores_.popups, expected);
        // The kept state is the new one when a report was queued, otherwise the seeded one.
        EXPECT_EQ(buffer.previousValues()["ach"],
                  Value(c.expectQueued ? c.obtained : c.recorded.value_or(false)));
    }
}

TEST_F(CCAchievementBufferTest, ClearingAQueuedReportMatchesTheIdExactly) {
    buffer_.postAchievement("a1", true, std::nullopt, false, std::nullopt);
    buffer_.postAchievement("a10", true, std::nullopt, false, std::nullopt);
    buffer_.postLeaderboardResult(5, "b1", false, std::nullopt, false);
    buffer_.postLeaderboardResult(5, "b10", false, std::nullopt, false);
    // A newer report for "a1" replaces its queued post without touching "a10", and "b1" likewise
    // spares "b10". So six calls leave four posts: a10 and b10, then the replacements a1 and b1 at
    // the end.
    buffer_.postAchievement("a1", false, std::nullopt, false, std::nullopt);
    buffer_.postLeaderboardResult(6, "b1", false, std::nullopt, false);
    // Each URL carries only its own kind of id, so the other parameter reads empty; scores show
    // six decimals.
    EXPECT_EQ(queued("achievementID"), (std::vector<std::string>{"a10", "", "a1", ""}));
    EXPECT_EQ(queued("leaderboardID"), (std::vector<std::string>{"", "b10", "", "b1"}));
    EXPECT_EQ(queued("value"), (std::vector<std::string>{"1", "5.000000", "0", "6.000000"}));
}

TEST_F(CCAchievementBufferTest, ReportURLsAreSignedAndEscapeTheirIds) {
    buffer_.postAchievement("ACH1", true, std::nullopt, false, std::nullopt);
    buffer_.postLeaderboardResult(12345, "LB_Rome", false, std::nullopt, false);
    buffer_.postAchievement("a b&c=1", true, std::nullopt, false, std::nullopt);
    const std::vector<std::string> urls = queuedURLs();
    ASSERT_EQ(urls.size(), 3u);
    // The achievement signature is the one made for prefix "1" whatever the id, and the score's is
    // made for "12345.000000", matching the digests in the FakeSocialServer test.
    EXPECT_EQ(
        urls[0],
        serviceURL("achievement_obtained?achievementID=ACH1&value=1&sig=75f93a69371a221298f062ecce0b25f0"));
    EXPECT_EQ(urls[1], serviceURL("leaderboard_score_obtained?leaderboardID=LB_Rome&value=12345.000000"
                                  "&sig=115a149d43b17abca9c3e8048308466d"));
    // Space, & and = in the id are percent-encoded so they cannot split the query.
    EXPECT_EQ(
        urls[2],
        serviceURL(
            "achievement_obtained?achievementID=a%20b%26c%3D1&value=1&sig=75f93a69371a221298f062ecce0b25f0"));

    // The service takes them, signed as they were meant, once the player is logged in.
    session_->loggedIn = true;
    service_.setChecksSignatures(true);
    // Posting starts only after login is set and signature checks are on, so each post must pass
    // the check to be received.
    session_scores_.posts->startPosting();
    ASSERT_TRUE(runUntil([&] { return service_.received().size() == 3; }));
    std::vector<std::string> ids;
    for (const auto& received : service_.received()) ids.push_back(received.id);
    // Arrival order is not relied on; sorted by byte, the uppercase ids come before "a%20…", which
    // the service keeps still encoded.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"ACH1", "LB_Rome", "a%20b%26c%3D1"}));
}

TEST_F(CCAchievementBufferTest, AReportThatCannotBeQueuedIsNotRecorded) {
    session_->base = "";  // no service URL known
    buffer_.postAchievement("ach", true, std::nullopt, false, std::nullopt);
    buffer_.postLeaderboardResult(10, "lb", false, std::nullopt, false);
    // Nothing is recorded either, so these reports still go out once the base is restored instead
    // of counting as sent.
    EXPECT_TRUE(queuedURLs().empty());
    EXPECT_TRUE(buffer_.previousValues().empty());

    session_->base = service_.baseURL();
    buffer_.postAchievement("ach", true, std::nullopt, false, std::nullopt);
    buffer_.postLeaderboardResult(10, "lb", false, std::nullopt, false);
    EXPECT_EQ(queuedURLs().size(), 2u);
}

TEST_F(CCAchievementBufferTest, ScoresGoOutOnlyWhenTheyImprove) {
    struct Case {
        const char* name;
        std::optional<float> recorded;
        bool lowestValFirst;
        bool isTimeBased;
        double score;
        bool expectQueued;
    };
    // A score is queued with no record, when it beats the record in the board's direction, or, as
    // the last case shows, when it is the first report of a time-based board even if worse. The
    // 0.1 cases: the double 0.1 lies just below 0.1f, so it improves a lowest-first board but not
    // a higher-first one.
    const Case cases[] = {
        {"first score", std::nullopt, false, false, 10, true},
        {"higher, higher first", 10, false, false, 11, true},
        {"equal", 10, false, false, 10, false},
        {"lower, higher first", 10, false, false, 9, false},
        {"lower, lowest first", 10, true, false, 9, true},
        {"higher, lowest first", 10, true, false, 11, false},
        // The recorded score is single precision: 0.1f is a little more than 0.1.
        {"0.1 again, lowest first", 0.1f, true, false, 0.1, true},
        {"0.1 again, higher first", 0.1f, false, false, 0.1, false},
        {"worse, but the first of a time-based board", 10, false, true, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session_scores_.posts->clearData();
        seed(datastore_keys::kAchievementBuffer,
             c.recorded ? Value::Dictionary{{"lb", Value(*c.recorded)}} : Value::Dictionary{});
        CCAchievementBuffer buffer(session_scores_, bridge_);
        buffer.postLeaderboardResult(c.score, "lb", c.lowestValFirst, std::nullopt, c.isTimeBased);
        EXPECT_EQ(queuedURLs().size(), c.expectQueued ? 1u : 0u);
        // Records are kept as float, so the expected record is the score narrowed to float, or the
        // seeded one when nothing was queued.
        const float kept = c.expectQueued ? static_cast<float>(c.score) : *c.recorded;
        EXPECT_EQ(buffer.previousValues()["lb"], Value(kept));
    }
}

TEST_F(CCAchievementBufferTest, TimeBasedBoardsReportAgainAfterPacificMidnight) {
    for (double midnight : {kSummerMidnight, kWinterMidnight}) {
        SCOPED_TRACE(static_cast<long long>(midnight));
        // Each pass clears the queue and seeds empty records so its two days start from nothing.
        session_scores_.posts->clearData();
        seed(datastore_keys::kAchievementBuffer, {});
        CCAchievementBuffer buffer(session_scores_, bridge_);
        setNow(midnight - 3600);
        buffer.postLeaderboardResult(10, "daily", false, std::nullopt, true);
        buffer.postLeaderboardResult(5, "daily", false, std::nullopt, true);
        setNow(midnight - 1);
        buffer.postLeaderboardResult(7, "daily", false, std::nullopt, true);
        // Within one day only 10 goes out: 5 and 7 fall below it on a higher-first board.
        EXPECT_EQ(queued("value"), (std::vector<std::string>{"10.000000"})) << "one Pacific day";
        setNow(midnight + 1);
        // Past midnight 5 is queued even though below the old 10; then 4 is not, being below the
        // new 5.
        buffer.postLeaderboardResult(5, "daily", false, std::nullopt, true);
        buffer.postLeaderboardResult(4, "daily", false, std::nullopt, true);
        EXPECT_EQ(queued("value"), (std::vector<std::string>{"5.000000"})) << "the next Pacific day";
    }
}

TEST_F(CCAchievementBufferTest, RecordsSurviveInTheDataStoreUntilCleared) {
    buffer_.postAchievement("ach", true, "Won Rome", false, std::nullopt);
    buffer_.postLeaderboardResult(0.1, "lb", false, std::nullopt, false);
    {
        // A second buffer reads the first one's records back from the data store; the score
        // returns as the float 0.1f.
        CCAchievementBuffer again(session_scores_, bridge_);
        EXPECT_EQ(again.previousValues()["ach"], Value(true));
        EXPECT_EQ(again.previousValues()["lb"], Value(0.1f));
        // The mark is there because "Won Rome" was shown as a popup.
        EXPECT_EQ(again.popups()["ach"], Value(true));
        // clearBuffer empties both records and popup marks in the store, so the next buffer starts
        // empty.
        again.clearBuffer();
    }
    CCAchievementBuffer cleared(session_scores_, bridge_);
    EXPECT_TRUE(cleared.previousValues().empty());
    EXPECT_TRUE(cleared.popups().empty());
}

TEST_F(CCAchievementBufferTest, StoredRecordsOfAnotherKindStartAfresh) {
    seed(datastore_keys::kAchievementBuffer, {});
    // A non-dictionary value under the key leaves the buffer with no records, so the achievement
    // reports as new.
    CCDataStore::sharedInstance()->setValueForKey(datastore_keys::kAchievementBuffer, Value("garbage"));
    CCAchievementBuffer buffer(session_scores_, bridge_);
    EXPECT_TRUE(buffer.previousValues().empty());
    EXPECT_TRUE(buffer.postAchievement("ach", true, std::nullopt, false, std::nullopt));
    EXPECT_EQ(queuedURLs().size(), 1u);
}

TEST_F(CCAchievementBufferTest, AnOfferIsReportedOnce) {
    CCOffersBuffer offers(session_scores_);
    offers.postOffer("offer 7");
    offers.postOffer("offer 7");
    offers.postOffer("offer 70");
    // The repeated "offer 7" is not queued again, while "offer 70" is a different id, giving two
    // posts.
    ASSERT_EQ(queuedURLs().size(), 2u);
    const Value::Dictionary params =
        paramDictionaryFromUrlString(queuedURLs()[0]).value_or(Value::Dictionary{});
    EXPECT_EQ(params["offerID"], Value("offer 7"));
    EXPECT_EQ(params["value"], Value("1"));
    // Offers are signed with prefix "1", like an obtained achievement.
    EXPECT_EQ(params["sig"], Value(service_.signature("1")));
    // A new buffer still knows "offer 7", so the record outlives one object.
    CCOffersBuffer again(session_scores_);
    again.postOffer("offer 7");
    EXPECT_EQ(queuedURLs().size(), 2u) << "remembered across runs";
}

TEST_F(CCAchievementBufferTest, LeaderboardArrivalTimesAreKept) {
    setNow(kWinterMidnight);
    CCLeaderboardBuffer boards;
    EXPECT_FALSE(boards.timestampForLeaderboard("lb"));
    boards.setTimestampForLeaderboard("lb");
    CCLeaderboardBuffer again;
    // A new buffer reads the stored time back: the clock's now less kSecondsFrom1970To2001.
    EXPECT_EQ(again.timestampForLeaderboard("lb"), kWinterMidnight - platform::kSecondsFrom1970To2001);
    again.clearBuffer();
    // After clearBuffer even a freshly built buffer finds no time.
    EXPECT_FALSE(CCLeaderboardBuffer().timestampForLeaderboard("lb"));
}

}  // namespace
}  // namespace quillet::testing
