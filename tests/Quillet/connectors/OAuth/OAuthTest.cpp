/*
 * Tests the OAuth client against a local fake provider. It covers how the Authorization header is
 * built and signed, the clock and nonce, saving to and loading from preferences, token-answer
 * parsing, both exchanges and the ways they fail. The fixture sends preferences to a temporary
 * file, fixes the clock at kNow and points the Twitter origins at the fake; its destructor undoes
 * each of these. Exchanges run asynchronously, so tests start one and turn the main loop until the
 * recorder holds enough reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quillet/connectors/OAuth/OATokenResponse.h"
#include "Quillet/connectors/OAuth/OAuth.h"
#include "Quillet/core/store/URLString.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/CalendarClock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/FakeOAuthProvider.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace quillet {
namespace {

using platform::RunLoop;
using testsupport::FakeOAuthProvider;
using testsupport::HttpReply;

// This value shows up as oauth_timestamp; the clock source counts from 2001, so the fixture
// subtracts the offset.
constexpr double kNow = 1800000000;  // seconds since 1970

/// Writes down what a client tells.
class Recorder : public OAuthTwitterCallbacks {
public:
    void requestTwitterTokenDidSucceed(OAuth*) override { events.push_back("request token"); }
    void requestTwitterTokenDidFail(OAuth*) override { events.push_back("request token failed"); }
    void authorizeTwitterTokenDidSucceed(OAuth*) override { events.push_back("access token"); }
    void authorizeTwitterTokenDidFail(OAuth*) override { events.push_back("access token failed"); }
    void dialogDidCancel() override { events.push_back("cancelled"); }

    std::vector<std::string> events;
};

/// What a client holds, in one line.
std::string state(const OAuth& client) {
    // Joins token, secret, user id and screen name with spaces; a fresh or forgotten client reads
    // "    not authorized", with four spaces.
    return client.oauth_token() + " " + client.oauth_token_secret() + " " + client.user_id() + " " +
           client.screen_name() + (client.oauth_token_authorized() ? " authorized" : " not authorized");
}

class OAuthTest : public ::testing::Test {
protected:
    // The path is set before resetStandard, so the standard preferences come from the temporary
    // file.
    OAuthTest() {
        platform::FileLocations::setPreferencesPath((folder_.path() / "preferences.plist").string());
        platform::Preferences::resetStandard();
        platform::CalendarClock::setSource([] { return kNow - platform::kSecondsFrom1970To2001; });
        OAuth::setTwitterOrigins({provider_.origin(), provider_.origin()});
    }
    // Undoes the constructor's settings, and resets the standard preferences last so they drop the
    // temporary file.
    ~OAuthTest() override {
        OAuth::setTwitterOrigins({});
        platform::CalendarClock::setSource({});
        platform::FileLocations::setPreferencesPath("");
        platform::Preferences::resetStandard();
    }

    platform::Ref<OAuth> newClient(Recorder& recorder) {
        auto client = platform::makeRef<OAuth>(provider_.consumer().key, provider_.consumer().secret);
        client->setDelegate(&recorder);
        return client;
    }
    /// Runs the main loop until the recorder heard `count` reports in all.
    void waitForReports(const Recorder& recorder, std::size_t count) {
        // Uses >= so extra reports do not stall the wait; a failed ASSERT here ends only this
        // helper, and the calling test goes on.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder.events.size() >= count; }, 60));
    }
    /// A client that went through both exchanges.
    platform::Ref<OAuth> signedInClient() {
        // Uses the fixture's recorder_, which therefore already holds two reports when a test gets
        // the client back.
        platform::Ref<OAuth> client = newClient(recorder_);
        client->asynchronousRequestTwitterToken();
        waitForReports(recorder_, 1);
        client->asynchronousAuthorizeTwitterTokenWithVerifier(FakeOAuthProvider::kPin);
        waitForReports(recorder_, 2);
        return client;
    }

    platform::AutoreleasePool pool_;
    testsupport::TempFolder folder_;
    FakeOAuthProvider provider_;
    Recorder recorder_;
};

TEST_F(OAuthTest, TheHeaderListsTheFieldsThenOAuthParametersByNameThenTheSignature) {
    const std::string fields =
        "OAuth realm=\"\", oauth_timestamp=\"1800000000\", oauth_nonce=\"n0nce\", "
        "oauth_signature_method=\"HMAC-SHA1\", oauth_consumer_key=\"ck\", oauth_version=\"1.0\"";
    // The six fixed fields come first, in a fixed order. An authorized client then adds
    // oauth_token from setOauth_token, and the oauth_-prefixed parameters follow, sorted and
    // encoded. Other parameters, such as status, are signed but left out of the header. In the
    // unauthorized case, "rq" comes only from the parameters and sorts before oauth_verifier.
    const struct {
        const char* name;
        bool authorized;
        OAuth::Parameters params;
        std::string header;  // up to the signature
    } cases[] = {
        {"unauthorized: no token field",
         false,
         {{"oauth_callback", "oob"}},
         fields + ", oauth_callback=\"oob\""},
        {"the request token as a parameter",
         false,
         {{"oauth_verifier", "1234567"}, {"oauth_token", "rq"}},
         fields + ", oauth_token=\"rq\", oauth_verifier=\"1234567\""},
        {"authorized: the token field; other parameters only signed",
         true,
         {{"status", "hi there"}, {"oauth_z", "a b"}, {"oauth_a", "/"}},
         fields + ", oauth_token=\"tok\", oauth_a=\"%2F\", oauth_z=\"a%20b\""},
        {"a parameter replaces the field of its name",
         true,
         {{"oauth_token", "other"}},
         "OAuth realm=\"\", oauth_timestamp=\"1800000000\", oauth_nonce=\"n0nce\", "
         "oauth_signature_method=\"HMAC-SHA1\", oauth_consumer_key=\"ck\", oauth_version=\"1.0\", "
         "oauth_token=\"other\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = platform::makeRef<OAuth>("ck", "cs");
        client->setNonceSource([] { return "n0nce"; });
        client->setOauth_token("tok");
        client->setOauth_token_authorized(c.authorized);
        const std::string header = client->oAuthHeaderForMethod("GET", "https://example.com/p", c.params);
        const std::string signatureItem = ", oauth_signature=\"";
        // Compares everything up to the opening quote of the signature.
        ASSERT_EQ(c.header + signatureItem, header.substr(0, c.header.size() + signatureItem.size()));
        ASSERT_EQ('"', header.back());
        const std::string signature = header.substr(c.header.size() + signatureItem.size());
        // The signature is escaped Base64 and decodes to 28 characters, the length of a 20-byte
        // SHA-1 digest.
        EXPECT_EQ(28u, percentDecodedComponent(signature.substr(0, signature.size() - 1)).size()) << header;
    }
}

TEST_F(OAuthTest, SignsTheBaseStringWithBothSecretsEncoded) {
    auto client = platform::makeRef<OAuth>("ck", "cs");
    client->setNonceSource([] { return "n0nce"; });
    const std::string base =
        "POST&https%3A%2F%2Fexample.com%2Fp&oauth_consumer_key%3Dck%26oauth_nonce%3Dn0nce%26oauth_signature_"
        "method%3D"
        "HMAC-SHA1%26oauth_timestamp%3D1800000000%26oauth_version%3D1.0%26status%3Da%2520b";
    // The key joins the consumer secret with the token secret passed as the fourth argument, with
    // '+' encoded, so "t+s" becomes "cs&t%2Bs".
    const std::string signature = OAHMAC_SHA1SignatureProvider().signClearText(base, "cs&t%2Bs");
    const std::string header =
        client->oAuthHeaderForMethod("POST", "https://example.com/p", {{"status", "a b"}}, "t+s");
    // The header holds the signature escaped, because Base64 can contain '+', '/' and '='.
    EXPECT_NE(std::string::npos,
              header.find("oauth_signature=\"" + percentEscapedComponent(signature) + "\""))
        << header;
}

TEST_F(OAuthTest, EachRequestTakesTheClocksSecondsAndAFreshRandomNonce) {
    // The fraction is dropped, so .75 past the second still gives "4102444800".
    platform::CalendarClock::setSource([] { return 4102444800.75 - platform::kSecondsFrom1970To2001; });
    auto client = platform::makeRef<OAuth>("ck", "cs");
    const auto item = [](const std::string& header, const std::string& name) {
        // Takes the text between name=" and the next quote; it assumes the name is present.
        const std::size_t start = header.find(name + "=\"") + name.size() + 2;
        return header.substr(start, header.find('"', start) - start);
    };
    const std::string first = client->oAuthHeaderForMethod("GET", "https://example.com/", {});
    const std::string second = client->oAuthHeaderForMethod("GET", "https://example.com/", {});
    EXPECT_EQ("4102444800", item(first, "oauth_timestamp"));
    // Without setNonceSource, each header gets its own 40-character lowercase hex nonce.
    EXPECT_EQ(40u, item(first, "oauth_nonce").size());
    EXPECT_EQ(std::string::npos, item(first, "oauth_nonce").find_first_not_of("0123456789abcdef"));
    EXPECT_NE(item(first, "oauth_nonce"), item(second, "oauth_nonce"));
}

TEST_F(OAuthTest, DescribesItselfAndForgetsEverything) {
    auto client = platform::makeRef<OAuth>("ck", "cs");
    client->setOauth_token("t");
    client->setOauth_token_secret("s");
    client->setUser_id("1");
    client->setScreen_name("n");
    client->setOauth_token_authorized(true);
    EXPECT_EQ("OAuth context object with consumer key \"ck\", token \"t\". Authorized: YES",
              client->description());
    // Clears token, secret, user id, screen name and authorization, but keeps the consumer key, as
    // the description shows.
    client->forget();
    EXPECT_EQ("    not authorized", state(*client));
    EXPECT_EQ("OAuth context object with consumer key \"ck\", token \"\". Authorized: NO",
              client->description());
}

TEST_F(OAuthTest, KeepsItsTokenInThePreferencesFile) {
    auto saved = platform::makeRef<OAuth>("ck", "cs");
    saved->setOauth_token("t");
    saved->setOauth_token_secret("s");
    saved->setUser_id("1");
    saved->setScreen_name("n");
    saved->setOauth_token_authorized(true);
    saved->saveOAuthTwitterContextToUserDefaults();

    // Reads the file directly: authorization is stored as the integer 1.
    platform::Preferences onDisk((folder_.path() / "preferences.plist").string());
    EXPECT_EQ(1, onDisk.integerForKey("oauth_token_authorized"));
    EXPECT_EQ("n", onDisk.stringForKey("screen_name"));

    // Drops the cached standard preferences so the loads below read the file again.
    platform::Preferences::resetStandard();
    auto tokenOnly = platform::makeRef<OAuth>("ck", "cs");
    // This load brings back only token, secret and authorization, while the Twitter variant also
    // restores user id and screen name.
    tokenOnly->loadOAuthContextFromUserDefaults();
    EXPECT_EQ("t s   authorized", state(*tokenOnly));
    auto loaded = platform::makeRef<OAuth>("ck", "cs");
    loaded->loadOAuthTwitterContextFromUserDefaults();
    EXPECT_EQ("t s 1 n authorized", state(*loaded));

    loaded->forget();
    // Saving the forgotten state overwrites every saved field, so a later load also comes back
    // empty.
    loaded->saveOAuthTwitterContextToUserDefaults();
    platform::Preferences::resetStandard();
    auto forgotten = platform::makeRef<OAuth>("ck", "cs");
    forgotten->loadOAuthTwitterContextFromUserDefaults();
    EXPECT_EQ("    not authorized", state(*forgotten));
}

TEST(OATokenResponseTest, SplitsAtAmpersandsAndEqualsAndDecodes) {
    const struct {
        const char* text;
        // Pieces without '=' and empty pieces are skipped, only the first '=' splits, bad escapes
        // such as "%zz", "%" and "%4" stay as written, and an empty name is kept.
        std::vector<OAParameter> fields;
    } cases[] = {
        {"oauth_token=a&oauth_token_secret=b", {{"oauth_token", "a"}, {"oauth_token_secret", "b"}}},
        {"a=1&no-value&b=%2B%2F%3D", {{"a", "1"}, {"b", "+/="}}},
        {"", {}},
        {"&&", {}},
        {"=x&y=", {{"", "x"}, {"y", ""}}},
        {"a=1=2", {{"a", "1=2"}}},
        {"%zz=%&c=%4", {{"%zz", "%"}, {"c", "%4"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.fields, parseTokenResponse(c.text));
    }
}

TEST_F(OAuthTest, BothExchangesEndAuthorizedWithTheUser) {
    platform::Ref<OAuth> client = newClient(recorder_);
    // Stale state is cleared as soon as the request starts, before any answer arrives, as the
    // check right after shows.
    client->setOauth_token("old");
    client->setOauth_token_authorized(true);
    testsupport::LogCapture log;
    client->asynchronousRequestTwitterToken();
    EXPECT_EQ("    not authorized", state(*client));
    waitForReports(recorder_, 1);
    // The request token and its secret come from the fake, decoded; user and name stay empty and
    // the client is not yet authorized.
    EXPECT_EQ("rT1 rs+1/=   not authorized", state(*client));

    client->asynchronousAuthorizeTwitterTokenWithVerifier(FakeOAuthProvider::kPin);
    waitForReports(recorder_, 2);
    EXPECT_EQ((std::vector<std::string>{"request token", "access token"}), recorder_.events);
    // The access exchange replaces token and secret and sets user id 4711 and the screen name.
    EXPECT_EQ("1-aT as/1+&= 4711 vantorals_player authorized", state(*client));
    EXPECT_EQ(std::vector<std::string>{}, provider_.refusals());
    EXPECT_EQ(std::vector<std::string>{}, log.lines());  // "oauth_callback_confirmed" is no unknown key
}

TEST_F(OAuthTest, AnUnknownFieldIsLoggedAndLeftAside) {
    // The user_id in a request-token answer is kept too, which is why the state shows "9".
    provider_.scriptReplies(FakeOAuthProvider::kRequestTokenPath,
                            {HttpReply::withStatus(200,
                                                   "oauth_token=a&oauth_token_secret=b&extra=%22x%22&"
                                                   "oauth_callback_confirmed=true&user_id=9")});
    platform::Ref<OAuth> client = newClient(recorder_);
    testsupport::LogCapture log;
    client->asynchronousRequestTwitterToken();
    waitForReports(recorder_, 1);
    EXPECT_EQ(std::vector<std::string>{"request token"}, recorder_.events);
    EXPECT_EQ("a b 9  not authorized", state(*client));
    EXPECT_EQ(
        std::vector<std::string>{"Got unknown key from provider response. Key: \"extra\", value: \"\"x\"\""},
        log.lines());
}

TEST_F(OAuthTest, ManyUnknownFieldsTakeOneLineThatShowsNoRawByte) {
    // The first unknown name decodes to an ESC byte and the value holds FF and NUL. With x\y and
    // u0 to u19, that is 22 unknown fields: one is shown with raw bytes as \x escapes, and the
    // rest are counted as "21 more".
    std::string answer =
        "oauth_token=a&oauth_token_secret=b&%1B%5B31m=%FF%00evil&x\\y=" + std::string(100, 'v');
    for (int i = 0; i < 20; ++i) answer += "&u" + std::to_string(i) + "=1";
    provider_.scriptReplies(FakeOAuthProvider::kRequestTokenPath, {HttpReply::withStatus(200, answer)});
    platform::Ref<OAuth> client = newClient(recorder_);
    testsupport::LogCapture log;
    client->asynchronousRequestTwitterToken();
    waitForReports(recorder_, 1);
    EXPECT_EQ("a b   not authorized", state(*client));
    EXPECT_EQ(std::vector<std::string>{"Got unknown key from provider response. Key: \"\\x1b[31m\", value: "
                                       "\"\\xff\\x00evil\" (and 21 more)"},
              log.lines());
}

TEST_F(OAuthTest, AnAnswerThatIsNotShortPrintableTextFailsAndChangesNothing) {
    using namespace std::string_literals;
    // One byte over the field size limit.
    const std::string longToken(kMaximumTokenFieldSize + 1, 't');
    std::string manyFields = "oauth_token=a&oauth_token_secret=b";
    // Two token fields plus kMaximumTokenAnswerFields more, which the log reports as 34.
    for (std::size_t i = 0; i < kMaximumTokenAnswerFields; ++i) manyFields += "&f=1";
    const struct {
        const char* name;
        std::string body;
        std::string logged;
    } cases[] = {
        {"bytes that are not UTF-8",
         "oauth_token=%ff%fe\xff\xfe&oauth_token_secret=\x00%00&screen_name=\xc3"s,
         "the field oauth_token is not printable text of at most 512 bytes"},
        {"NULs in the secret", "oauth_token=a&oauth_token_secret=%00%00",
         "the field oauth_token_secret is not "
         "printable text of at most 512 bytes"},
        {"a name cut short", "oauth_token=a&oauth_token_secret=b&screen_name=%C3",
         "the field screen_name is not printable text of at most 512 bytes"},
        {"a line break", "oauth_token=a%0Ab&oauth_token_secret=b",
         "the field oauth_token is not printable text of at most 512 bytes"},
        {"a long token", "oauth_token=" + longToken + "&oauth_token_secret=b",
         "the field oauth_token is not printable text of at most 512 bytes"},
        {"a huge answer", "oauth_token=" + std::string(1 << 20, 'x') + "&oauth_token_secret=b",
         "answer of 1048609 bytes, more than a token answer takes"},
        {"too many fields", manyFields, "answer of 34 fields, more than a token answer holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        platform::Ref<OAuth> client = newClient(recorder);
        client->setOauth_token("keep");
        client->setOauth_token_secret("this");
        client->setScreen_name("name");
        // Snapshots the saved file so that saving again after the failure can show nothing in the
        // client changed.
        client->saveOAuthTwitterContextToUserDefaults();
        const std::string saved = folder_.read("preferences.plist");
        provider_.scriptReplies(FakeOAuthProvider::kAccessTokenPath, {HttpReply::withStatus(200, c.body)});
        testsupport::LogCapture log;
        client->asynchronousAuthorizeTwitterTokenWithVerifier(FakeOAuthProvider::kPin);
        waitForReports(recorder, 1);
        EXPECT_EQ("access token failed", recorder.events.back());
        // A failed access answer keeps the earlier token, secret and name and clears
        // authorization.
        EXPECT_EQ("keep this  name not authorized", state(*client));
        EXPECT_EQ(std::vector<std::string>{"OAuth: the provider's answer was refused: " + c.logged},
                  log.lines());
        client->saveOAuthTwitterContextToUserDefaults();
        EXPECT_EQ(saved, folder_.read("preferences.plist"));
    }
}

TEST_F(OAuthTest, ASignedInClientPostsAStatusTheProviderVerifies) {
    platform::Ref<OAuth> client = signedInClient();
    ASSERT_TRUE(client->oauth_token_authorized());
    // Mixes non-ASCII, reserved and quote characters; an empty refusal list means the provider
    // accepted the signature.
    const std::string message = "Rome is won! ~ é +&=%/ \"quoted\"";
    client->postTwitterMessage(message);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !provider_.statuses().empty(); }, 60));
    EXPECT_EQ(std::vector<std::string>{message}, provider_.statuses());
    EXPECT_EQ(std::vector<std::string>{}, provider_.refusals());
    const std::string header = provider_.http().requests().back().header("Authorization");
    // The status is signed but not sent in the Authorization header.
    EXPECT_EQ(std::string::npos, header.find("status")) << header;
}

TEST_F(OAuthTest, AStatusUpdateTheProviderRefusesIsOnlyLogged) {
    platform::Ref<OAuth> client = signedInClient();
    // Each refusal only produces two log lines and no delegate report, so the recorder still holds
    // just the two sign-in reports.
    for (const int status : {403, 500}) {
        SCOPED_TRACE(status);
        provider_.scriptReplies(FakeOAuthProvider::kStatusUpdatePath, {HttpReply::withStatus(status, "{}")});
        testsupport::LogCapture log;
        client->postTwitterMessage("hello");
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return log.lines().size() >= 2; }, 60));
        EXPECT_EQ((std::vector<std::string>{"postTwitterMessageFail",
                                            "Status posted. HTTP result code: " + std::to_string(status)}),
                  log.lines());
    }
    EXPECT_EQ(2u, recorder_.events.size());
}

TEST_F(OAuthTest, AnAnswerWithoutBothTokensFailsAndChangesNothing) {
    HttpReply dropped;
    dropped.drop = HttpReply::Always;
    const struct {
        const char* name;
        HttpReply reply;
        int times;  // a dropped connection is tried once more
    } cases[] = {
        {"401", HttpReply::withStatus(401, "oauth_token=x&oauth_token_secret=y"), 1},
        {"500", HttpReply::withStatus(500, "oauth_token=x&oauth_token_secret=y"), 1},
        {"garbage", HttpReply::withStatus(200, "<html>Something is technically wrong.</html>"), 1},
        {"no secret", HttpReply::withStatus(200, "oauth_token=x&user_id=1"), 1},
        {"an empty secret", HttpReply::withStatus(200, "oauth_token=x&oauth_token_secret="), 1},
        {"a redirect, followed without the signature",
         HttpReply::redirect(302, provider_.http().url(FakeOAuthProvider::kRequestTokenPath)), 1},
        {"a dropped connection", dropped, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One scripted reply per attempt, so the dropped case also covers the second try.
        const std::vector<HttpReply> replies(c.times, c.reply);
        Recorder recorder;
        platform::Ref<OAuth> client = newClient(recorder);
        provider_.scriptReplies(FakeOAuthProvider::kRequestTokenPath, replies);
        client->asynchronousRequestTwitterToken();
        waitForReports(recorder, 1);
        EXPECT_EQ(std::vector<std::string>{"request token failed"}, recorder.events);
        EXPECT_EQ("    not authorized", state(*client));

        // Sets a request token by hand, so the access step has something to keep when it fails,
        // unlike the request step, which clears everything at its start.
        client->setOauth_token("rq");
        client->setOauth_token_secret("rs");
        provider_.scriptReplies(FakeOAuthProvider::kAccessTokenPath, replies);
        client->asynchronousAuthorizeTwitterTokenWithVerifier(FakeOAuthProvider::kPin);
        waitForReports(recorder, 2);
        EXPECT_EQ("access token failed", recorder.events.back());
        EXPECT_EQ("rq rs   not authorized", state(*client));
    }
}

TEST_F(OAuthTest, GzipAnswersAreRead) {
    // The same sign-in must work when the fake compresses its answers.
    provider_.setAnswersGzipped(true);
    platform::Ref<OAuth> client = signedInClient();
    EXPECT_EQ("1-aT as/1+&= 4711 vantorals_player authorized", state(*client));
}

TEST_F(OAuthTest, SilenceEndsTheExchangeAsAFailure) {
    // Lowers the default timeout to half a second for this test and puts back the old value on
    // leaving the scope, even after a failed assertion.
    struct TimeOut {
        const double before = HXHTTPRequest::defaultTimeOutSeconds();
        TimeOut() { HXHTTPRequest::setDefaultTimeOutSeconds(0.5); }
        ~TimeOut() { HXHTTPRequest::setDefaultTimeOutSeconds(before); }
    } shortTimeOut;
    HttpReply silent = HttpReply::withStatus(200, "oauth_token=x&oauth_token_secret=y");
    // The reply waits far longer than the timeout, so only the timeout can end the exchange.
    silent.delaySeconds = 60;
    provider_.scriptReplies(FakeOAuthProvider::kRequestTokenPath, {silent});
    platform::Ref<OAuth> client = newClient(recorder_);
    client->asynchronousRequestTwitterToken();
    waitForReports(recorder_, 1);
    EXPECT_EQ(std::vector<std::string>{"request token failed"}, recorder_.events);
    EXPECT_EQ("    not authorized", state(*client));
}

TEST_F(OAuthTest, TwoClientsMadeInTheSameSecondAreBothServed) {
    Recorder second;
    // Both clients sign with the same fixed timestamp, and the test expects the provider to refuse
    // neither.
    platform::Ref<OAuth> one = newClient(recorder_);
    platform::Ref<OAuth> other = newClient(second);
    one->asynchronousRequestTwitterToken();
    other->asynchronousRequestTwitterToken();
    waitForReports(recorder_, 1);
    waitForReports(second, 1);
    EXPECT_EQ(std::vector<std::string>{"request token"}, recorder_.events);
    EXPECT_EQ(std::vector<std::string>{"request token"}, second.events);
    EXPECT_EQ(std::vector<std::string>{}, provider_.refusals());
}

TEST_F(OAuthTest, AClientFreedWhileItsExchangeRunsIsToldNothing) {
    Recorder freedRecorder;
    // The temporary Ref goes away at the end of this statement while its exchange is still
    // running. Its recorder must stay empty even though signedInClient turns the main loop long
    // enough for the exchange to end.
    newClient(freedRecorder)->asynchronousRequestTwitterToken();
    platform::Ref<OAuth> client = signedInClient();
    EXPECT_TRUE(client->oauth_token_authorized());
    EXPECT_EQ(std::vector<std::string>{}, freedRecorder.events);
}

}  // namespace
}  // namespace quillet
