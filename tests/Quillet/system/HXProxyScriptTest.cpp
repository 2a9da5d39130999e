/*
 * Tests proxy auto-config. The first part checks how proxiesFromScriptAnswer reads a
 * FindProxyForURL answer into an ordered proxy list. The rest fetches pages through scripts served
 * from a loopback script server, so a request reaches a loopback origin directly, through an HTTP
 * proxy, or through a SOCKS5 proxy. fetch gives each request the current script address and runs
 * it to its end through RequestOutcome, returning a one-line outcome. Other cases cover scripts
 * that fail to give an answer, a script that cannot be loaded, reuse of a loaded script, and a
 * stalled script server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXProxyScript.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "tests/Quillet/system/RequestOutcome.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LoopbackSocksProxy.h"
#include "tests/support/WaitUntil.h"

namespace quillet {
namespace {

using platform::Ref;
using platform::net::Proxy;
using testsupport::HttpReply;
using testsupport::LoopbackServer;
using testsupport::LoopbackSocksProxy;

// No list gives "none"; otherwise each entry is named and joined with ", ". For example, an HTTP
// proxy at a:1 followed by a direct entry gives "http a:1, direct". Any type that is neither None
// nor SOCKS is written as http.
std::string describe(const std::optional<std::vector<Proxy>>& proxies) {
    if (!proxies) return "none";
    std::string text;
    for (const Proxy& proxy : *proxies) {
        if (!text.empty()) text += ", ";
        text += proxy.type == Proxy::None    ? "direct"
                : proxy.type == Proxy::SOCKS ? "socks " + proxy.host + ":" + std::to_string(proxy.port)
                                             : "http " + proxy.host + ":" + std::to_string(proxy.port);
    }
    return text;
}

// The cases show the rules. Keywords match in any case. Spaces and empty entries are skipped.
// SOCKS and SOCKS5 both give a SOCKS proxy. HTTPS entries and bad host or port entries are
// dropped: a missing or empty host, port 0 or above 65535, or non-digits. An empty answer,
// "undefined" or a bare keyword give no list at all, rather than an empty one.
TEST(HXProxyScriptAnswer, NamesTheProxiesInOrderAndPassesOverWhatItCannotUse) {
    struct Case {
        const char* answer;
        const char* proxies;
    };
    const Case cases[] = {
        {"DIRECT", "direct"},
        {"PROXY cache.example:3128; SOCKS5 127.0.0.1:1080; SOCKS 10.0.0.1:9; DIRECT",
         "http cache.example:3128, socks 127.0.0.1:1080, socks 10.0.0.1:9, direct"},
        {"  proxy a:1 ;;direct;", "http a:1, direct"},
        {"HTTPS secure:443; PROXY b:2", "http b:2"},
        {"PROXY nohost; PROXY :80; PROXY c:0; PROXY d:65536; PROXY e:8x; PROXY f:9", "http f:9"},
        {"", "none"},
        {"undefined", "none"},
        {"PROXY", "none"},
        // Only a host and a port: nothing that would change the proxy's kind, add a user or a field.
        {"PROXY [::1]:8080; SOCKS [fe80::1%25eth0]:1; PROXY [::g]:1; PROXY ::1:2", "http [::1]:8080"},
        {"PROXY socks5h://127.0.0.1:1080; PROXY http://a:1; PROXY user:pw@host:1; PROXY a b:1; "
         "PROXY 127.0.0.1\r\nHost: evil:1; PROXY -a:1; PROXY a/b:1; PROXY g:3",
         "http g:3"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the answer being read.
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(c.proxies, describe(proxiesFromScriptAnswer(c.answer)));
    }
}

/// A request for a page, through whatever the script at the script server's "/proxy.pac" says:
/// an origin server, an HTTP proxy and a SOCKS5 proxy, all on loopback.
class HXProxyScriptTest : public ::testing::Test {
protected:
    // The HTTP proxy answers the absolute URL of a proxied request. "origin.invalid" cannot
    // resolve, so "from the proxy" can only come through that proxy.
    HXProxyScriptTest() {
        origin_.reply("/page", HttpReply::withStatus(200, "from the origin"));
        httpProxy_.reply("http://origin.invalid/page", HttpReply::withStatus(200, "from the proxy"));
    }

    /// Serves the script at an address of its own (a script is kept by its address for a while),
    /// which the next fetches are given.
    void serveScript(const std::string& script) {
        // Each script gets a fresh path, e.g. "/proxy-1.pac" then "/proxy-2.pac". Because a script
        // is kept by its address, reusing a path would bring back the earlier script.
        scriptPath_ = "/proxy-" + std::to_string(++scriptsServed_) + ".pac";
        scripts_.reply(scriptPath_, HttpReply::withStatus(200, script));
    }

    /// "finished <status>: <body>" or "failed <code>: <text>".
    std::string fetch(const std::string& url) {
        Ref<HXHTTPRequest> request(HXHTTPRequest::requestWithURL(url));
        request->setPACurl(scripts_.url(scriptPath_));
        testsupport::RequestOutcome outcome;
        outcome.listenTo(*request);
        const std::string ended = outcome.runToEnd(*request);
        // The body is appended only for finished requests; a failure keeps just its code and text.
        return ended.starts_with("finished") ? ended + ": " + request->responseString().value_or("") : ended;
    }

    int scriptsServed_ = 0;
    // The default path is never served, which is what the load-failure test relies on.
    std::string scriptPath_ = "/proxy.pac";
    LoopbackServer origin_;
    LoopbackServer scripts_;
    LoopbackServer httpProxy_;
    LoopbackSocksProxy socksProxy_;
};

// What a request reports when its script runs but yields no usable proxy.
const std::string kNoProxies = "failed 6: Unable to obtain information on proxy servers needed for request";

TEST_F(HXProxyScriptTest, TheRequestGoesWhereTheScriptSays) {
    serveScript("function FindProxyForURL(url, host) { return 'DIRECT'; }");
    EXPECT_EQ("finished 200: from the origin", fetch(origin_.url("/page")));

    // The script sees the request's host.
    serveScript(
        "function FindProxyForURL(url, host) {\n"
        "  if (host == 'origin.invalid') return 'PROXY 127.0.0.1:" +
        std::to_string(httpProxy_.port()) + "; DIRECT';\n  return 'DIRECT';\n}");
    // The script picks the proxy only for host origin.invalid, so this shows it was given the
    // request's host.
    EXPECT_EQ("finished 200: from the proxy", fetch("http://origin.invalid/page"));

    serveScript("function FindProxyForURL(url, host) { return 'SOCKS5 127.0.0.1:" +
                std::to_string(socksProxy_.port()) + "'; }");
    EXPECT_EQ("finished 200: from the origin", fetch(origin_.url("/page")));
    // The SOCKS proxy was asked for the origin's address and nothing else.
    EXPECT_EQ(std::vector<std::string>{"127.0.0.1:" + std::to_string(origin_.port())},
              socksProxy_.destinations());
    // Two origin hits: the first fetch went straight there, the third through SOCKS, and the
    // proxied one never reached it.
    EXPECT_EQ(2u, origin_.requests().size());  // straight there, then through the SOCKS proxy
}

// A script that throws, loops forever, grows memory without end, is not a script, has no
// FindProxyForURL, or answers only HTTPS ends its request with kNoProxies. None of these requests
// reaches the origin.
TEST_F(HXProxyScriptTest, AScriptThatCannotBeRunToAnAnswerGivesNoProxies) {
    const char* scripts[] = {
        "function FindProxyForURL(url, host) { throw new Error('no'); }",
        "function FindProxyForURL(url, host) { for (;;) {} }",
        "function FindProxyForURL(url, host) { var all = []; for (;;) all.push(new Array(100000)); }",
        "<html><body>Not a script</body></html>",
        "var nothingToCall = 1;",
        "function FindProxyForURL(url, host) { return 'HTTPS 127.0.0.1:1'; }",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        serveScript(script);
        EXPECT_EQ(kNoProxies, fetch(origin_.url("/page")));
    }
    EXPECT_TRUE(origin_.requests().empty());
}

// With no script served at the default path, the request still finishes at the origin after one
// try at the script.
TEST_F(HXProxyScriptTest, AScriptThatCannotBeLoadedLeavesTheRequestGoingStraightThere) {
    EXPECT_EQ("finished 200: from the origin", fetch(origin_.url("/page")));
    EXPECT_EQ(1u, scripts_.requests().size());
}

// Four fetches, one to another URL, trigger just one script fetch.
TEST_F(HXProxyScriptTest, AScriptAndItsAnswersAreKeptForLaterRequests) {
    serveScript("function FindProxyForURL(url, host) { return 'DIRECT'; }");
    for (int i = 0; i < 3; ++i) EXPECT_EQ("finished 200: from the origin", fetch(origin_.url("/page")));
    EXPECT_EQ("finished 200: from the origin", fetch(origin_.url("/page?other")));
    EXPECT_EQ(1u, scripts_.requests().size());
}

// Only the request waiting on the 30-second script is held, and only until its 3-second time-out.
// Then it goes straight to the origin.
TEST_F(HXProxyScriptTest, AStalledScriptServerHoldsOnlyItsOwnRequestAndOnlyForItsTimeOut) {
    std::atomic<bool> asked = false;
    scripts_.route("/stalled.pac", [&](const testsupport::HttpRequest&) {
        asked = true;
        HttpReply stalled =
            HttpReply::withStatus(200, "function FindProxyForURL(url, host) { return 'DIRECT'; }");
        stalled.delaySeconds = 30;
        return stalled;
    });
    testsupport::RequestOutcome waiting, unrelated;
    Ref<HXHTTPRequest> waitingRequest(HXHTTPRequest::requestWithURL(origin_.url("/page")));
    waitingRequest->setPACurl(scripts_.url("/stalled.pac"));
    waitingRequest->setTimeOutSeconds(3);
    waiting.listenTo(*waitingRequest);
    waitingRequest->startAsynchronous();
    // Waits until the script server has been asked, so the next request starts while the script
    // fetch is pending.
    ASSERT_TRUE(testsupport::waitUntil([&] { return asked.load(); }));

    // A request that needs no script is not held up by the one waiting for it.
    Ref<HXHTTPRequest> unrelatedRequest(HXHTTPRequest::requestWithURL(origin_.url("/page?unrelated")));
    unrelated.listenTo(*unrelatedRequest);
    EXPECT_EQ("finished 200", unrelated.runToEnd(*unrelatedRequest));
    // Still unfinished while the unrelated request has already ended.
    EXPECT_EQ("", waiting.outcome);

    // The script's fetch gives up after the request's own time-out: the request goes straight there.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !waiting.outcome.empty(); }, 20));
    EXPECT_EQ("finished 200", waiting.outcome);
    // Clears the delegate before waiting, which it pointed at, goes out of scope.
    waitingRequest->setDelegate(nullptr);
}

}  // namespace
}  // namespace quillet
