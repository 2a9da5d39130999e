/*
 * Tests two string helpers and what an OAuth client reports when it is used directly as a URL
 * connection's handler. encodedURLString leaves characters a URL may hold and escapes the query
 * delimiters ?=&+ along with everything a URL cannot hold. removeQuotes trims at most one double
 * quote from each end. The connection test starts a raw URLConnection with the client as handler
 * and expects exactly one request-token report, with the answer left unread.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Quillet/connectors/OAuth/OAURLEncodingAdditions.h"
#include "Quillet/connectors/OAuth/OAuth.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/FakeOAuthProvider.h"

namespace quillet {
namespace {

// '%' itself is escaped, so "%41" stays literal text instead of turning into an escape; non-ASCII
// input is escaped one UTF-8 byte at a time.
TEST(OAURLEncodingAdditions, EncodedURLStringEscapesTheQueryDelimitersBesidesWhatAURLCannotHold) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"plain-text_1.2~", "plain-text_1.2~"},
        {"http://host:8/a/b;c@d", "http://host:8/a/b;c@d"},
        {"!$'()*,", "!$'()*,"},
        {"?=&+", "%3F%3D%26%2B"},
        {"a b", "a%20b"},
        {"100% \"sure\"", "100%25%20%22sure%22"},
        {"%41", "%2541"},
        {"#[]", "%23%5B%5D"},
        {"<>\\^`{|}", "%3C%3E%5C%5E%60%7B%7C%7D"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(encodedURLString(c.text), c.expected) << c.text;
}

// Only double quotes are trimmed; single quotes stay, and a space at either end stops the trim.
// "\"\"token\"\"" loses just one quote per side.
TEST(OAURLEncodingAdditions, RemoveQuotesDropsOneQuoteAtEachEnd) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"\"token\"", "token"}, {"\"token", "token"},
        {"token\"", "token"},   {"\"\"token\"\"", "\"token\""},
        {"to\"ken", "to\"ken"}, {"\"", ""},
        {"\"\"", ""},           {"", ""},
        {"'token'", "'token'"}, {" \"token\" ", " \"token\" "},
    };
    for (const auto& c : cases) EXPECT_EQ(removeQuotes(c.text), c.expected) << c.text;
}

/// Writes down the request-token reports of a client's URL connections.
class ConnectionReports : public OAuthTwitterCallbacks {
public:
    void requestTwitterTokenDidSucceed(OAuth*) override { events.push_back("request token"); }
    void requestTwitterTokenDidFail(OAuth*) override { events.push_back("request token failed"); }
    void authorizeTwitterTokenDidSucceed(OAuth*) override { events.push_back("access token"); }
    void authorizeTwitterTokenDidFail(OAuth*) override { events.push_back("access token failed"); }
    void dialogDidCancel() override { events.push_back("cancelled"); }

    // Reports in arrival order; each case expects exactly one.
    std::vector<std::string> events;
};

TEST(OAuthURLConnection, AConnectionsEndIsTheRequestTokensOutcome) {
    // Collects objects released during the connections.
    platform::AutoreleasePool pool;
    testsupport::FakeOAuthProvider provider;
    // The first URL reaches the fake's request-token path, while the second is expected to fail to
    // connect and so give the failure report.
    const struct {
        std::string url;
        const char* expected;
    } cases[] = {
        {provider.origin() + testsupport::FakeOAuthProvider::kRequestTokenPath, "request token"},
        {"http://127.0.0.1:1/oauth/request_token", "request token failed"},
    };
    for (const auto& c : cases) {
        ConnectionReports reports;
        auto client = platform::makeRef<OAuth>(provider.consumer().key, provider.consumer().secret);
        client->setDelegate(&reports);
        const std::shared_ptr<platform::net::URLConnection> connection = platform::net::URLConnection::start(
            platform::net::URLRequest(*platform::net::URL::parse(c.url)), client.get());
        ASSERT_TRUE(connection);
        // Gives each connection up to 60 seconds to report.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !reports.events.empty(); }, 60)) << c.url;
        EXPECT_EQ(reports.events, std::vector<std::string>{c.expected}) << c.url;
        // The token stays empty even after a successful end, so this path only reports the outcome
        // and never parses the body.
        EXPECT_EQ(client->oauth_token(), "") << "the answer is not read";
    }
}

}  // namespace
}  // namespace quillet
