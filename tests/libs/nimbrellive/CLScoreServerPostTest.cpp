/*
 * Tests CLScoreServerPost against the loopback score server provided by ScoreServerTest. The
 * checks cover the form POST with its MD5 hash over the sorted values plus the game key, escaping
 * in both body and hash, and exceptions raised before any request. They also cover how each server
 * reply sets postStatus, ranking, scoreDidUpdate, the log and the postOk or postFail callback.
 * Each test registers replies on server_ first, starts a post, and waits on outcomes_ for the
 * expected callback count. Only then does it inspect the requests the server recorded.
 */
#include "libs/nimbrellive/CLScoreServerPost.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/net/MD5.h"
#include "tests/libs/nimbrellive/ScoreServerFixture.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"

namespace nimbrellive::testing {
namespace {

using testsupport::HttpReply;
using Fields = std::vector<std::pair<std::string, std::string>>;

class CLScoreServerPostTest : public ScoreServerTest {
protected:
    // outcomes_ is the delegate that collects callbacks; the game key is "K" unless a test passes
    // another.
    platform::Ref<CLScoreServerPost> post(const std::string& gameKey = "K") {
        return CLScoreServerPost::serverWithGameName("My Game", gameKey, &outcomes_);
    }
};

TEST_F(CLScoreServerPostTest, SendsTheScoreAsASignedForm) {
    server_.reply("/api/post-score", HttpReply::withStatus(200, "OK"));
    server_.reply("/api/update-score", HttpReply::withStatus(200, "OK"));
    const auto poster = post();
    // cc_playername sorts before score, so the hash is over "Ann1500" and the key.
    const platform::ValueDictionary score{{"score", 1500}, {"cc_playername", "Ann"}};
    ASSERT_TRUE(poster->sendScore(score));
    // Checked before awaiting, while the first post is still under way; it must be cleared once
    // both posts finish.
    EXPECT_TRUE(poster->connection());
    outcomes_.await();
    ASSERT_TRUE(poster->updateScore(score));
    // await takes the total number of callbacks heard, not a number of further ones.
    outcomes_.await(2);

    EXPECT_EQ(outcomes_.heard, (std::vector<std::string>{"postOk", "postOk"}));
    EXPECT_FALSE(poster->connection());
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/api/post-score");
    EXPECT_EQ(requests[1].target, "/api/update-score");
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
        // Score fields come first in sorted key order, then device id, game name, hash and
        // protocol version, with spaces escaped as %20.
        EXPECT_EQ(request.body,
                  "cc_playername=Ann&score=1500&cc_device_id=DEVICE%201&cc_gamename=My%20Game"
                  "&cc_hash=904278a56ac2d4bfddd1c3869f8e0572&cc_prot_ver=1.1");
    }
}

// Each value is decoded back out of the body with formFields, so escaping must round-trip. The
// hash must cover the unescaped value. Best sorts before cc_playername because uppercase sorts
// first in byte order, so the hashed string is "1" + value + "2.5" + "key": true is sent as 1, and
// 2.5 is sent as written.
TEST_F(CLScoreServerPostTest, ValuesArriveAsTheyWereAndAreHashedAsTheyWere) {
    server_.reply("/api/post-score", HttpReply::withStatus(200, "OK"));
    const std::vector<std::string> values = {"a&b=c", "a b", "1+1", "100%", "caf\u00e9 #1", "<x>?/:@!"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const auto poster = post("key");
        ASSERT_TRUE(poster->sendScore({{"cc_playername", value}, {"cc_score", 2.5}, {"Best", true}}));
        // outcomes_ keeps accumulating across iterations, so each one waits for one more callback
        // than already heard.
        outcomes_.await(outcomes_.heard.size() + 1);
        const Fields fields = formFields(server_.requests().back().body);
        const Fields expected = {{"Best", "1"},
                                 {"cc_playername", value},
                                 {"cc_score", "2.5"},
                                 {"cc_device_id", "DEVICE 1"},
                                 {"cc_gamename", "My Game"},
                                 {"cc_hash", platform::net::md5Hex("1" + value + "2.5key")},
                                 {"cc_prot_ver", "1.1"}};
        EXPECT_EQ(fields, expected);
    }
    // These two checks test the decoding and encoding helpers themselves: %xx is decoded, and &,
    // =, space and + are escaped.
    EXPECT_EQ(formFields("a=x%26y%3Dz%20%2B").back().second, "x&y=z +");
    EXPECT_EQ(encodeData("a&b=c d+e"), "a%26b%3Dc%20d%2Be");
}

TEST_F(CLScoreServerPostTest, UnsendableScoresThrowBeforeAnythingIsSent) {
    const auto poster = post();
    // updateScore needs cc_playername, while sendScore rejects null, array, dictionary and data
    // values. Each raises with the expected strings, and the final check confirms nothing reached
    // the server.
    EXPECT_RAISES(poster->updateScore({{"score", 10}}), "nimbrelLive:updateScore", "cc_playername not found");
    for (const platform::Value& bad : {platform::Value(), platform::Value(platform::Value::Array{1}),
                                       platform::Value(platform::ValueDictionary{{"a", 1}}),
                                       platform::Value(platform::Value::Data{1, 2})}) {
        EXPECT_RAISES(poster->sendScore({{"cc_playername", "Ann"}, {"score", bad}}),
                      "Invalid format for value", "Invalid format for value. addValue");
    }
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(CLScoreServerPostTest, NothingIsSentWhileTheServerIsUnknown) {
    CLScoreServerSettings::setHost("");
    // An empty host makes sendScore return false at once. sendScore does not require
    // cc_playername, as the reply cases below also show.
    EXPECT_FALSE(post()->sendScore({{"score", 1}}));
    EXPECT_TRUE(server_.requests().empty());
}

// One server reply and what should follow: whether postOk is heard, the resulting status, ranking
// and update flag, and the single log line expected, with empty meaning none.
struct Answer {
    const char* name;
    HttpReply reply;
    bool accepted;
    CLScoreServerPost::PostStatus status;
    std::uint32_t ranking;
    bool updated;
    std::string logged;
};

class PostAnswers : public ScoreServerTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(PostAnswers, DecideTheOutcome) {
    const Answer& answer = GetParam();
    server_.reply("/api/post-score", answer.reply);
    // /elsewhere answers with ranking 99, so a followed redirect would show up in ranking. The
    // loop at the end confirms only /api/post-score is ever requested.
    server_.reply("/elsewhere", HttpReply::withStatus(200, "OK:ranking=99"));
    const platform::Ref<CLScoreServerPost> poster =
        CLScoreServerPost::serverWithGameName("G", "K", &outcomes_);
    testsupport::LogCapture log;
    ASSERT_TRUE(poster->sendScore({{"score", 5}}));
    outcomes_.await();

    EXPECT_EQ(outcomes_.heard, std::vector<std::string>{answer.accepted ? "postOk" : "postFail"});
    EXPECT_EQ(poster->postStatus(), answer.status);
    EXPECT_EQ(poster->ranking(), answer.ranking);
    EXPECT_EQ(poster->scoreDidUpdate(), answer.updated);
    EXPECT_EQ(log.lines(), answer.logged.empty() ? std::vector<std::string>{} : std::vector{answer.logged});
    for (const auto& request : server_.requests()) EXPECT_EQ(request.path(), "/api/post-score");
}

const auto kPostOk = CLScoreServerPost::kPostOk;
const auto kRefused = CLScoreServerPost::kPostRefused;
const auto kNoAnswer = CLScoreServerPost::kPostConnectionFailed;

// closeAfterHead is set on an otherwise good reply; this case expects connection-failed status,
// postFail and no log line.
HttpReply dropped() {
    HttpReply reply = HttpReply::withStatus(200, "OK:ranking=1");
    reply.closeAfterHead = true;
    return reply;
}

// Only status 200 with a body starting "OK" is accepted, and "OKAY" also counts. Fields after the
// first colon are comma-separated and stop at the next colon, so "ranking=3:score_updated=1" gives
// 3 and no update. A negative ranking reads as 0 and "7x" as 7. score_updated counts for " +0Yes"
// and "true" but not "0". A refused post logs its whole body as the reason, which is empty for the
// redirect.
INSTANTIATE_TEST_SUITE_P(
    Replies, PostAnswers,
    ::testing::Values(Answer{"RankAndUpdate", HttpReply::withStatus(200, "OK:ranking=12,score_updated=1"),
                             true, kPostOk, 12, true, ""},
                      Answer{"PlainOk", HttpReply::withStatus(200, "OK"), true, kPostOk, 0, false, ""},
                      Answer{"OkWithText", HttpReply::withStatus(200, "OKAY"), true, kPostOk, 0, false, ""},
                      Answer{"FieldsEndAtTheNextColon",
                             HttpReply::withStatus(200, "OK:ranking=3:score_updated=1"), true, kPostOk, 3,
                             false, ""},
                      Answer{"OddPieces",
                             HttpReply::withStatus(200, "OK:junk,ranking=-4,other=1,score_updated= +0Yes"),
                             true, kPostOk, 0, true, ""},
                      Answer{"NotUpdated", HttpReply::withStatus(200, "OK:ranking=2,score_updated=0"), true,
                             kPostOk, 2, false, ""},
                      Answer{"UpdatedWords", HttpReply::withStatus(200, "OK:score_updated=true,ranking=7x"),
                             true, kPostOk, 7, true, ""},
                      Answer{"Refused", HttpReply::withStatus(200, "FAIL: bad hash"), false, kRefused, 0,
                             false, "nimbrellive: Post Score failed. Reason: FAIL: bad hash"},
                      Answer{"EmptyReply", HttpReply::withStatus(200, ""), false, kRefused, 0, false,
                             "nimbrellive: Post Score failed. Reason: "},
                      Answer{"ErrorPageSayingOk", HttpReply::withStatus(500, "OK"), false, kRefused, 0, false,
                             "nimbrellive: Post Score failed. Reason: OK"},
                      Answer{"RedirectIsNotFollowed", HttpReply::redirect(302, "/elsewhere"), false, kRefused,
                             0, false, "nimbrellive: Post Score failed. Reason: "},
                      Answer{"DroppedConnection", dropped(), false, kNoAnswer, 0, false, ""}),
    [](const ::testing::TestParamInfo<Answer>& info) { return info.param.name; });

// A plain OK keeps the ranking of 12 and the update flag from the first reply. Pointing the host
// at a closed loopback port then ends in connection-failed and postFail, although sendScore still
// returns true.
TEST_F(CLScoreServerPostTest, APlainOkKeepsTheLastRankingAndAnUnreachableServerFails) {
    int replies = 0;
    server_.route("/api/post-score", [&](const testsupport::HttpRequest&) {
        return HttpReply::withStatus(200, replies++ == 0 ? "OK:ranking=12,score_updated=1" : "OK");
    });
    const auto poster = post();
    poster->sendScore({{"score", 1}});
    outcomes_.await(1);
    poster->sendScore({{"score", 2}});
    outcomes_.await(2);
    EXPECT_EQ(poster->ranking(), 12u);
    EXPECT_TRUE(poster->scoreDidUpdate());

    CLScoreServerSettings::setHost("127.0.0.1:" + std::to_string(testsupport::LoopbackServer::closedPort()));
    ASSERT_TRUE(poster->sendScore({{"score", 3}}));
    outcomes_.await(3);
    EXPECT_EQ(outcomes_.heard, (std::vector<std::string>{"postOk", "postOk", "postFail"}));
    EXPECT_EQ(poster->postStatus(), CLScoreServerPost::kPostConnectionFailed);
}

TEST_F(CLScoreServerPostTest, APostNobodyHoldsStillFinishes) {
    server_.reply("/api/post-score", HttpReply::withStatus(200, "OK"));
    {
        platform::AutoreleasePool pool;
        // No test variable holds the poster, and the pool is drained before await, yet the post
        // must still finish and report postOk.
        ASSERT_TRUE(CLScoreServerPost::serverWithGameName("G", "K", &outcomes_)->sendScore({{"score", 1}}));
    }
    outcomes_.await();
    EXPECT_EQ(outcomes_.heard, std::vector<std::string>{"postOk"});
}

}  // namespace
}  // namespace nimbrellive::testing
