/*
 * Tests CLScoreServerRequest's GET queries against ScoreServerTest's loopback server. The checks
 * cover how score-list and rank queries escape their parameters into the target, and which
 * callback each reply produces. They also cover what parseScores and parseRank return afterwards.
 * Further cases show that a second query replaces one in flight, that an over-long answer or
 * unreachable host fails the query, and that an empty host refuses to start it. The fixture's game
 * name contains &, = and +, so escaping shows in every target.
 */
#include "libs/nimbrellive/CLScoreServerRequest.h"
#include "tests/libs/nimbrellive/ScoreServerFixture.h"

namespace nimbrellive::testing {
namespace {

using platform::Value;
using testsupport::HttpReply;

class CLScoreServerRequestTest : public ScoreServerTest {
protected:
    platform::Ref<CLScoreServerRequest> request() {
        return CLScoreServerRequest::serverWithGameName("My Game&Co=1+1", &outcomes_);
    }
};

// "My Game&Co=1+1" becomes My%20Game%26Co%3D1%2B1. requestScores(1, 10, 5, 2, ...) maps to
// querytype=1, offset=5, limit=10, flags=2. The second call, with flags 1 and no category, sends
// category and device both empty. The rank score keeps its sign (-7).
TEST_F(CLScoreServerRequestTest, QueriesCarryTheirParametersEscaped) {
    server_.reply("/api/get-scores", HttpReply::withStatus(200, R"({"scores":[]})"));
    server_.reply("/api/get-rank-for-score", HttpReply::withStatus(200, "1"));
    const auto query = request();
    ASSERT_TRUE(query->requestScores(1, 10, 5, 2, "week & day"));
    outcomes_.await(1);
    ASSERT_TRUE(query->requestScores(3, 25, 0, 1));
    outcomes_.await(2);
    ASSERT_TRUE(query->requestRankForScore(-7, "all=time"));
    outcomes_.await(3);

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target,
              "/api/get-scores?gamename=My%20Game%26Co%3D1%2B1&querytype=1&offset=5&limit=10&flags=2"
              "&category=week%20%26%20day&device=DEVICE%201");
    EXPECT_EQ(requests[1].target,
              "/api/get-scores?gamename=My%20Game%26Co%3D1%2B1&querytype=3&offset=0&limit=25&flags=1"
              "&category=&device=");
    EXPECT_EQ(requests[2].target,
              "/api/get-rank-for-score?gamename=My%20Game%26Co%3D1%2B1&category=all%3Dtime&score=-7");
    for (const auto& sent : requests) EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(outcomes_.heard, (std::vector<std::string>{"requestOk", "requestOk", "rankOk"}));
}

// heard is the one callback expected; scores is what parseScores should then return, with nullopt
// where no list can be read.
struct ListAnswer {
    const char* name;
    HttpReply reply;
    const char* heard;
    std::optional<Value::Array> scores;
};

class ScoreListAnswers : public ScoreServerTest, public ::testing::WithParamInterface<ListAnswer> {};

TEST_P(ScoreListAnswers, AreReadOrRefused) {
    server_.reply("/api/get-scores", GetParam().reply);
    // /elsewhere answers with a one-element list, so a followed redirect would change parseScores;
    // the last loop confirms only /api/get-scores is requested.
    server_.reply("/elsewhere", HttpReply::withStatus(200, R"({"scores":[1]})"));
    const platform::Ref<CLScoreServerRequest> query =
        CLScoreServerRequest::serverWithGameName("G", &outcomes_);
    ASSERT_TRUE(query->requestScores(0, 10, 0, 0));
    outcomes_.await();

    EXPECT_EQ(outcomes_.heard, std::vector<std::string>{GetParam().heard});
    // connection must be cleared whatever the outcome.
    EXPECT_FALSE(query->connection());
    EXPECT_EQ(query->parseScores(), GetParam().scores);
    for (const auto& sent : server_.requests()) EXPECT_EQ(sent.path(), "/api/get-scores");
}

HttpReply droppedList() {
    HttpReply reply = HttpReply::withStatus(200, R"({"scores":[]})");
    // drop is set to Always; this case expects requestFail and nothing to parse.
    reply.drop = HttpReply::Always;
    return reply;
}

// Appends a zero byte after each ASCII character, giving UTF-16LE; the Utf16Scores case expects
// the same empty list the plain text would give.
std::string utf16LittleEndian(const std::string& ascii) {
    std::string wide;
    for (const char c : ascii) wide += {c, '\0'};
    return wide;
}

// Numbers parse back as doubles, so the expected score and position are 1500.0 and 1.0.
const Value::Array kOneScore = {
    platform::ValueDictionary{{"cc_playername", "Ann"}, {"cc_score", 1500.0}, {"position", 1.0}}};

// Replies that are not JSON, lack "scores", hold a non-list, or are cut short still report
// requestOk but parse to nullopt. A 500 fails the query, yet its JSON body still parses to an
// empty list. A redirect fails and leaves nothing to parse.
INSTANTIATE_TEST_SUITE_P(
    Replies, ScoreListAnswers,
    ::testing::Values(
        ListAnswer{
            "Scores",
            HttpReply::withStatus(200,
                                  R"({"scores":[{"cc_playername":"Ann","cc_score":1500,"position":1}]})"),
            "requestOk", kOneScore},
        ListAnswer{"Utf16Scores", HttpReply::withStatus(200, utf16LittleEndian(R"({"scores":[]})")),
                   "requestOk", Value::Array{}},
        ListAnswer{"NoScores", HttpReply::withStatus(200, R"({"count":0})"), "requestOk", std::nullopt},
        ListAnswer{"ScoresNotAList", HttpReply::withStatus(200, R"({"scores":"none"})"), "requestOk",
                   std::nullopt},
        ListAnswer{"Garbage", HttpReply::withStatus(200, "<html>busy</html>"), "requestOk", std::nullopt},
        ListAnswer{"Truncated", HttpReply::withStatus(200, R"({"scores":[{"cc_playername":"An)"), "requestOk",
                   std::nullopt},
        ListAnswer{"ServerError", HttpReply::withStatus(500, R"({"scores":[]})"), "requestFail",
                   Value::Array{}},
        ListAnswer{"RedirectIsNotFollowed", HttpReply::redirect(302, "/elsewhere"), "requestFail",
                   std::nullopt},
        ListAnswer{"DroppedConnection", droppedList(), "requestFail", std::nullopt}),
    [](const ::testing::TestParamInfo<ListAnswer>& info) { return info.param.name; });

TEST_F(CLScoreServerRequestTest, RankIsTheNumberInTheAnswer) {
    struct Case {
        HttpReply reply;
        const char* heard;
        int rank;
    };
    // parseRank reads the first number in the body: leading spaces and text are skipped, so "rank:
    // 7 of 9." gives 7. A body without digits gives 0, and a value beyond int range stops at
    // 2147483647. After the 500, the body "Error 500" still parses to 500.
    const Case cases[] = {{HttpReply::withStatus(200, " 42\n"), "rankOk", 42},
                          {HttpReply::withStatus(200, "rank: 7 of 9."), "rankOk", 7},
                          {HttpReply::withStatus(200, "none"), "rankOk", 0},
                          {HttpReply::withStatus(200, "99999999999999999999"), "rankOk", 2147483647},
                          {HttpReply::withStatus(500, "Error 500"), "requestFail", 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        server_.reply("/api/get-rank-for-score", c.reply);
        // Each case gets fresh Outcomes, so it awaits its own single callback.
        Outcomes outcomes;
        const platform::Ref<CLScoreServerRequest> query =
            CLScoreServerRequest::serverWithGameName("G", &outcomes);
        ASSERT_TRUE(query->requestRankForScore(100, "all"));
        outcomes.await();
        EXPECT_EQ(outcomes.heard, std::vector<std::string>{c.heard});
        EXPECT_EQ(query->parseRank(), c.rank);
    }
}

// The rank reply is held back one second. Starting requestScores straight away replaces that
// query, and running the loop 1.5 more seconds shows the slow reply never produces a callback.
TEST_F(CLScoreServerRequestTest, ANewQueryReplacesTheOneUnderWay) {
    HttpReply slow = HttpReply::withStatus(200, "1");
    slow.delaySeconds = 1;
    server_.reply("/api/get-rank-for-score", slow);
    server_.reply("/api/get-scores", HttpReply::withStatus(200, R"({"scores":[]})"));
    const auto query = request();
    ASSERT_TRUE(query->requestRankForScore(5, ""));
    ASSERT_TRUE(query->requestScores(0, 1, 0, 0));
    outcomes_.await();
    platform::RunLoop::main().runFor(1.5);

    EXPECT_EQ(outcomes_.heard, std::vector<std::string>{"requestOk"});
    EXPECT_EQ(query->parseScores(), Value::Array{});
}

TEST_F(CLScoreServerRequestTest, AnAnswerLongerThanAnyScoreListFailsTheQuery) {
    // The body is the valid JSON plus kMaximumAnswerBytes spaces, so it exceeds the limit by the
    // JSON's length.
    const std::string padding(CLScoreServerExchange::kMaximumAnswerBytes, ' ');
    server_.reply("/api/get-scores", HttpReply::withStatus(200, R"({"scores":[]})" + padding));
    const auto query = request();
    ASSERT_TRUE(query->requestScores(0, 1, 0, 0));
    outcomes_.await();
    EXPECT_EQ(outcomes_.heard, std::vector<std::string>{"requestFail"});
}

TEST_F(CLScoreServerRequestTest, AnUnreachableServerFailsTheQuery) {
    CLScoreServerSettings::setHost("127.0.0.1:" + std::to_string(testsupport::LoopbackServer::closedPort()));
    const auto query = request();
    // A closed port still lets the query start, so the call returns true and the failure arrives
    // through the callback.
    ASSERT_TRUE(query->requestScores(0, 1, 0, 0));
    outcomes_.await();
    EXPECT_EQ(outcomes_.heard, std::vector<std::string>{"requestFail"});

    CLScoreServerSettings::setHost("");
    // With an empty host the query is refused at once and returns false.
    EXPECT_FALSE(query->requestRankForScore(1, ""));
}

}  // namespace
}  // namespace nimbrellive::testing
