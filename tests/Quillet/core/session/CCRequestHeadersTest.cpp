/*
 * Checks that CCRequestHeaders writes the service's identification headers onto a URLRequest, and
 * that the fake service accepts requests signed for this game. headersFor builds a fresh
 * CCRequestHeaders and request for each state and reads the result back through fieldsOf. The
 * comparisons use ordered vectors, so both the order of the headers and their values are checked.
 * SignedRequestTest copies one such header set into the fixture's session, so the later exchanges
 * carry it while the fake service checks headers and signatures.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "Quillet/core/server/CCUrlServerData.h"
#include "Quillet/core/session/CCRequestHeaders.h"
#include "tests/Quillet/core/queues/QueueFixture.h"

namespace quillet::testing {
namespace {

using platform::Ref;
using platform::net::URL;
using platform::net::URLRequest;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Every expectation below depends on this identity: the expected secret and each sig parameter are
// derived from these two strings.
const CCGameIdentity kGame{"APP1", "KEY1"};
const URL kRequestURL = *URL::parse("http://127.0.0.1/quillet/user_info");

// Keeps the headers in the order the request holds them, so equality with a Fields vector also
// checks order. A field not bound to the origin fails the current test but is still listed.
Fields fieldsOf(const URLRequest& request) {
    Fields fields;
    for (const auto& field : request.allHTTPHeaderFields()) {
        EXPECT_TRUE(field.originBound) << field.name;
        fields.emplace_back(field.name, field.value);
    }
    return fields;
}

// The uname header is expected to carry the running machine's name, so this expectation follows
// whatever host runs the test. name is value-initialised, so a failed uname call gives an empty
// string.
std::string machine() {
    utsname name{};
    uname(&name);
    return name.machine;
}

// Each call makes a new CCRequestHeaders with app version 1.0 and device id "UDID-1", so no state
// such as a cached secret carries over between cases.
Fields headersFor(const CCRequestHeaderState& state) {
    CCRequestHeaders headers(kGame, 1.0, "UDID-1");
    URLRequest request(kRequestURL);
    headers.addTo(request, state);
    return fieldsOf(request);
}

TEST(CCRequestHeadersTest, HeadersInTheServiceOrderWithOptionalOnesOnlyWhenDue) {
    // These come first for every state and in this order. The version 1.0 is written with four
    // decimals as "1.0000", and the secret is the value CCSignaturesTest expects for sessionSecret
    // with "UDID-1".
    const Fields common = {
        {"x-quillet-appid", "APP1"},        {"x-quillet-udid", "UDID-1"},
        {"x-quillet-uname", machine()},     {"x-quillet-secret", "f104083da4a39197684d3455e6f4250c"},
        {"x-quillet-appversion", "1.0000"}, {"x-quillet-quilletversion", "2.3 build 0241"}};
    // The state-dependent headers always follow the common ones, so each case lists only its tail.
    auto with = [&](Fields tail) {
        Fields all = common;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    struct Case {
        const char* name;
        CCRequestHeaderState state;
        Fields expected;
    };
    // The state fields are override device id, reachability, theme words and Game Center player.
    // Reachability unset, 1 and 2 give "none", "cell" and "wifi", and the connection header is
    // always last. Themecaps appears only for non-empty words. The Game Center headers come before
    // the connection header, with the alias percent-encoded: "Zoë & Co" becomes
    // "Zo%C3%AB%20%26%20Co".
    const Case cases[] = {
        {"unreachable", {}, with({{"x-quillet-connection", "none"}})},
        {"cellular", {std::nullopt, 1, "", std::nullopt}, with({{"x-quillet-connection", "cell"}})},
        {"wifi with theme words",
         {std::nullopt, 2, "tabs4 popups", std::nullopt},
         with({{"x-quillet-themecaps", "tabs4 popups"}, {"x-quillet-connection", "wifi"}})},
        {"game center player",
         {std::nullopt, 2, "", CCRequestHeaderState::GameCenterPlayer{"G:42", "Zoë & Co", "gcsecret"}},
         with({{"x-quillet-gcid", "G:42"},
               {"x-quillet-gcalias", "Zo%C3%AB%20%26%20Co"},
               {"x-quillet-gcsecret", "gcsecret"},
               {"x-quillet-connection", "wifi"}})},
    };
    for (const Case& c : cases) EXPECT_EQ(headersFor(c.state), c.expected) << c.name;
}

// The first addTo with an override sends it as the device id and derives the secret from it. The
// later call without an override sends "UDID-1" again, but the secret stays the one made first, so
// it is computed once per CCRequestHeaders object. Version 1.25 is written as "1.2500".
TEST(CCRequestHeadersTest, TheOverrideReplacesTheDeviceIdButTheSecretIsMadeOncePerRun) {
    CCRequestHeaders headers(kGame, 1.25, "UDID-1");
    URLRequest first(kRequestURL);
    headers.addTo(first, CCRequestHeaderState{"UDID-OVERRIDE", 2, "", std::nullopt});
    EXPECT_EQ(first.valueForHTTPHeaderField("x-quillet-udid"), "UDID-OVERRIDE");
    EXPECT_EQ(first.valueForHTTPHeaderField("x-quillet-secret"),
              signatures::sessionSecret(kGame, "UDID-OVERRIDE"));
    EXPECT_EQ(first.valueForHTTPHeaderField("x-quillet-appversion"), "1.2500");

    URLRequest later(kRequestURL);
    headers.addTo(later, CCRequestHeaderState{std::nullopt, 2, "", std::nullopt});
    EXPECT_EQ(later.valueForHTTPHeaderField("x-quillet-udid"), "UDID-1");
    EXPECT_EQ(later.valueForHTTPHeaderField("x-quillet-secret"),
              signatures::sessionSecret(kGame, "UDID-OVERRIDE"));
}

/// Signed requests with our headers, sent to the fake service with its header and signature checks on.
class SignedRequestTest : public QueueFixture {
protected:
    // Headers and signatures are both checked by the service. The request is made for the
    // service's own URL because fieldsOf expects each field to be origin bound. The resulting
    // fields go into session_->headers for every exchange in the test.
    SignedRequestTest() {
        service_.setChecksHeaders(true);
        service_.setChecksSignatures(true);
        CCRequestHeaders headers(kGame, 1.0, "UDID-1");
        URLRequest request(parsedServiceURL(""));
        headers.addTo(request, CCRequestHeaderState{std::nullopt, 2, "", std::nullopt});
        session_->headers = fieldsOf(request);
    }
};

TEST_F(SignedRequestTest, TheServiceAcceptsEverySignedRequest) {
    struct Case {
        std::string path;
        bool post;
    };
    // Each sig is computed with the same identity and the value exactly as written in the path:
    // for example, 16777217 is sent and signed as "16777217.000000". In the leaderboard_data case
    // a parameter after sig is still accepted. A status of 0 means accepted.
    const Case cases[] = {
        {"achievement_obtained?achievementID=a&value=1&sig=" + signatures::achievementObtained(kGame, 1),
         true},
        {"achievement_obtained?achievementID=a&value=0&sig=" + signatures::achievementObtained(kGame, 0),
         true},
        {"leaderboard_score_obtained?leaderboardID=LB_Rome&value=16777217.000000&sig=" +
             signatures::leaderboardScore(kGame, 16777217),
         true},
        {"challenge_result?challengeID=c1&result=2.500000&sig=" + signatures::challengeResult(kGame, 2.5),
         true},
        {"post_app_install?offerID=o1&value=1&sig=" + signatures::installOffer(kGame), true},
        {"leaderboard_data?gameConfigID=LB_Rome&sig=" + signatures::leaderboardData(kGame, "LB_Rome") +
             "&type=1",
         false},
        {"user_info?sig=" + signatures::playerInfo(kGame), false},
        {"achievement_data?sig=" + signatures::achievementData(kGame), false},
    };
    for (const Case& c : cases) EXPECT_EQ(exchangeStatus(c.path, c.post), 0) << c.path;
    // A signature of another value is refused.
    EXPECT_EQ(exchangeStatus("achievement_obtained?achievementID=a&value=0&sig=" +
                                 signatures::achievementObtained(kGame, 1),
                             true),
              3);
    // Only the five accepted POSTs reach the service's received log, in order, each with its value
    // as sent. The GET requests and the POST refused for a mismatched signature do not appear.
    std::vector<std::string> taken;
    for (const auto& received : service_.received()) taken.push_back(received.request + " " + received.value);
    EXPECT_EQ(taken, (std::vector<std::string>{"achievement_obtained 1", "achievement_obtained 0",
                                               "leaderboard_score_obtained 16777217.000000",
                                               "challenge_result 2.500000", "post_app_install 1"}));
}

}  // namespace
}  // namespace quillet::testing
