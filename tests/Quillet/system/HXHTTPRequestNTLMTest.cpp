/*
 * Tests that an HXHTTPRequest answers NTLM handshakes, both from a loopback server and from a
 * proxy. NTLMGate objects judge each client message against a fixed account and record "accepted"
 * or "refused" verdicts. Each test sets a login on a request and runs it through exchange, which
 * captures the outcome and the lines logged during the run. The test then compares the outcome,
 * the gate's verdicts and the Authorization headers the server received. Every run's log is also
 * checked for any word of the login. SetUp skips every test when the HTTP stream cannot do
 * connection logins.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"
#include "platform/net/HTTPStream.h"
#include "tests/Quillet/system/IsolatedSession.h"
#include "tests/Quillet/system/RequestOutcome.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NTLMGate.h"

namespace quillet {
namespace {

using platform::Ref;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;
using testsupport::NTLMGate;

const testsupport::NTLMAccount kAccount{"EXAMPLE", "alice", "s3cret-pass"};

/// The credentials a request is given, any of them unset.
struct Login {
    // An unset field means its setter is never called on the request, which differs from setting
    // an empty string.
    std::optional<std::string> user, password, domain;
};

/// How a request ended ("200 <body>" or how it failed), with the lines logged meanwhile.
struct Exchange {
    std::string outcome;
    std::vector<std::string> logged;
};

class HXHTTPRequestNTLMTest : public ::testing::Test {
protected:
    void SetUp() override {
        // NTLM needs a login tied to the connection; without that support none of these handshakes
        // can run.
        if (!platform::net::HTTPStream::supportsConnectionLogins())
            GTEST_SKIP() << "this libcurl was built without NTLM";
    }

    // Listens before running so no event is missed. A finished 200 becomes "200 " plus the body,
    // e.g. "200 inside"; any other outcome string passes through unchanged, e.g. "failed 3:
    // Authentication needed".
    static Exchange exchange(HXHTTPRequest& request) {
        Exchange result;
        testsupport::RequestOutcome outcome;
        outcome.listenTo(request);
        result.logged = testsupport::linesLoggedBy([&] { outcome.runToEnd(request); });
        result.outcome = outcome.outcome == "finished 200" ? "200 " + request.responseString().value_or("")
                                                           : outcome.outcome;
        return result;
    }

    /// The run's log holds none of the login's words.
    static void expectNothingOfTheLoginLogged(const Exchange& exchange, const Login& login) {
        for (const std::string& line : exchange.logged)
            for (const std::optional<std::string>& word : {login.user, login.password, login.domain}) {
                // Unset and empty words are skipped, since find("") returns 0 and would flag every
                // line.
                if (word && !word->empty()) {
                    EXPECT_EQ(std::string::npos, line.find(*word)) << line;
                }
            }
    }

    platform::AutoreleasePool pool_;
    testsupport::IsolatedSession session_;
};

TEST_F(HXHTTPRequestNTLMTest, AServersHandshakeIsAnsweredWithTheUserPasswordAndDomain) {
    LoopbackServer server;
    const struct {
        Login login;
        std::string outcome;
        std::vector<std::string> verdicts;
    } cases[] = {
        {{"alice", "s3cret-pass", "EXAMPLE"}, "200 inside", {"EXAMPLE\\alice accepted"}},
        // NTLM's user names know no case; domains are compared without case too.
        {{"ALICE", "s3cret-pass", "example"}, "200 inside", {"example\\ALICE accepted"}},
        {{"alice", "wrong", "EXAMPLE"}, "failed 3: Authentication needed", {"EXAMPLE\\alice refused"}},
        {{"alice", "s3cret-pass", "ELSEWHERE"},
         "failed 3: Authentication needed",
         {"ELSEWHERE\\alice refused"}},
        {{"alice", "s3cret-pass", std::nullopt}, "failed 3: Authentication needed", {"\\alice refused"}},
        {{std::nullopt, std::nullopt, "EXAMPLE"}, "failed 3: Authentication needed", {}},
    };
    // Each case uses a fresh gate so verdicts() holds only that case's judgements. It clears the
    // session so that a login accepted earlier, which the next test shows being reused, cannot
    // answer for this case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login.user.value_or("-") + " " + c.login.domain.value_or("-"));
        HXHTTPRequest::clearSession();
        const auto gate = std::make_shared<NTLMGate>(NTLMGate::Server, kAccount);
        server.route("/inside", [gate](const HttpRequest& request) {
            return gate->stop(request).value_or(HttpReply::withStatus(200, "inside"));
        });
        // Remembers how many requests the server already holds, so the checks below look only at
        // this case's requests.
        const std::size_t before = server.requests().size();
        Ref<HXHTTPRequest> request(HXHTTPRequest::requestWithURL(server.url("/inside")));
        if (c.login.user) request->setUsername(*c.login.user);
        if (c.login.password) request->setPassword(*c.login.password);
        if (c.login.domain) request->setDomain(*c.login.domain);
        const Exchange result = exchange(*request);
        EXPECT_EQ(c.outcome, result.outcome);
        EXPECT_EQ(c.verdicts, gate->verdicts());
        // The scheme is reported as NTLM even when the login is refused or missing; in the last
        // case the gate records no verdict at all, since no credentials were given.
        EXPECT_EQ("NTLM", request->authenticationScheme());
        EXPECT_EQ("", request->authenticationRealm());
        expectNothingOfTheLoginLogged(result, c.login);
        // With a domain the password never goes out as Basic, not even ahead of the challenge.
        const std::vector<HttpRequest> sent = server.requests();
        ASSERT_LT(before, sent.size());
        // The loop condition skips the header check entirely for the case without a domain.
        for (std::size_t i = before; i < sent.size() && c.login.domain; ++i)
            EXPECT_EQ(std::string::npos, sent[i].header("Authorization").find("Basic"));
    }
}

// The second request is given no login, yet it must pass using the one that worked for the first
// request.
TEST_F(HXHTTPRequestNTLMTest, ALoginThatWorkedServesTheNextRequestOfTheRunWithoutAnotherChallenge) {
    LoopbackServer server;
    NTLMGate gate(NTLMGate::Server, kAccount);
    // Each answer closes its connection, so the next request's handshake shows from its start.
    server.route("/inside", [&](const HttpRequest& request) {
        return gate.stop(request).value_or(
            HttpReply::withStatus(200, "inside").header("Connection", "close"));
    });
    Ref<HXHTTPRequest> first(HXHTTPRequest::requestWithURL(server.url("/inside")));
    first->setUsername("alice");
    first->setPassword("s3cret-pass");
    first->setDomain("EXAMPLE");
    ASSERT_EQ("200 inside", exchange(*first).outcome);

    // The handshake starts with the client's first message, not a bare challenge.
    const std::size_t before = server.requests().size();
    Ref<HXHTTPRequest> second(HXHTTPRequest::requestWithURL(server.url("/inside?again")));
    EXPECT_EQ("200 inside", exchange(*second).outcome);
    const std::vector<HttpRequest> sent = server.requests();
    ASSERT_LT(before, sent.size());
    // rfind from position 0 only tests the start, so 0 means the very first request already
    // carried an NTLM message; an absent header gives npos.
    EXPECT_EQ(0u, sent[before].header("Authorization").rfind("NTLM ", 0))
        << sent[before].header("Authorization");
    EXPECT_EQ((std::vector<std::string>{"EXAMPLE\\alice accepted", "EXAMPLE\\alice accepted"}),
              gate.verdicts());
}

// Expects the failure from the client's own bound: the 30-second time-out is far beyond it, and at
// most 12 requests may reach the server.
TEST_F(HXHTTPRequestNTLMTest, AHandshakeTheServerRestartsAfterEveryAnswerEndsSoonWithTheAuthenticationError) {
    // The server answers the client's last message with its challenge again, so the handshake
    // never ends; only a bound of the client's ends it, long before the request's time-out.
    LoopbackServer server;
    NTLMGate gate(NTLMGate::Server, kAccount);
    std::mutex mutex;
    // Keyed by the server's connection id; shared with the server's handler threads under mutex.
    std::map<int, HttpReply> challenges;  // the last challenge of each connection
    server.route("/endless", [&](const HttpRequest& request) {
        std::lock_guard lock(mutex);
        // Once this connection has had a challenge with a token, any further NTLM message is
        // answered with that same challenge instead of being judged.
        if (const auto sent = challenges.find(request.connection);
            sent != challenges.end() && request.header("Authorization").starts_with("NTLM "))
            return sent->second;
        HttpReply reply = gate.stop(request).value_or(HttpReply::withStatus(200, "inside"));
        // A first-header value other than the bare "NTLM" offer marks a challenge that carries a
        // token; only that kind is stored for replay.
        if (reply.status == 401 && reply.headers.front().second != "NTLM")
            challenges[request.connection] = reply;
        return reply;
    });
    Ref<HXHTTPRequest> request(HXHTTPRequest::requestWithURL(server.url("/endless")));
    request->setUsername("alice");
    request->setPassword("s3cret-pass");
    request->setDomain("EXAMPLE");
    request->setTimeOutSeconds(30);
    EXPECT_EQ("failed 3: Authentication needed", exchange(*request).outcome);
    EXPECT_LE(server.requests().size(), 12u);
}

TEST_F(HXHTTPRequestNTLMTest, AProxyAndTheServerBehindItBothTakeTheirOwnHandshake) {
    // The proxy answers for the server behind it: both gates judge the one connection. Each
    // answer closes its connection, so every request starts its handshakes afresh.
    LoopbackServer proxy;
    NTLMGate proxyGate(NTLMGate::Proxy, {"GATEWAY", "bob", "proxy-pass"});
    NTLMGate serverGate(NTLMGate::Server, kAccount);
    // Routes are keyed by absolute URL because the client asks the proxy for the full URL; the
    // origin host itself is never contacted.
    proxy.route("http://origin.invalid/page", [&](const HttpRequest& request) {
        // The proxy gate judges first; only a request it lets through reaches the server gate, on
        // the same connection.
        if (std::optional<HttpReply> stopped = proxyGate.stop(request)) return *stopped;
        return HttpReply::withStatus(200, "through the proxy").header("Connection", "close");
    });
    proxy.route("http://origin.invalid/guarded", [&](const HttpRequest& request) {
        if (std::optional<HttpReply> stopped = proxyGate.stop(request)) return *stopped;
        return serverGate.stop(request).value_or(
            HttpReply::withStatus(200, "both passed").header("Connection", "close"));
    });
    const auto throughProxy = [&](const std::string& path, const std::string& proxyPassword) {
        Ref<HXHTTPRequest> request(HXHTTPRequest::requestWithURL("http://origin.invalid" + path));
        request->setProxyHost("127.0.0.1");
        request->setProxyPort(proxy.port());
        request->setProxyUsername("bob");
        request->setProxyPassword(proxyPassword);
        request->setProxyDomain("GATEWAY");
        // Turned off so that a refused proxy login ends the request with the authentication
        // failure expected below.
        request->setShouldPresentProxyAuthenticationDialog(false);
        return request;
    };

    Ref<HXHTTPRequest> refused = throughProxy("/page", "wrong");
    const Exchange failed = exchange(*refused);
    EXPECT_EQ("failed 3: Authentication needed", failed.outcome);
    EXPECT_EQ("NTLM", refused->proxyAuthenticationScheme());
    expectNothingOfTheLoginLogged(failed, {"bob", "wrong", "GATEWAY"});

    Ref<HXHTTPRequest> page = throughProxy("/page", "proxy-pass");
    const Exchange passed = exchange(*page);
    EXPECT_EQ("200 through the proxy", passed.outcome);
    expectNothingOfTheLoginLogged(passed, {"bob", "proxy-pass", "GATEWAY"});

    Ref<HXHTTPRequest> guarded = throughProxy("/guarded", "proxy-pass");
    guarded->setUsername("alice");
    guarded->setPassword("s3cret-pass");
    guarded->setDomain("EXAMPLE");
    EXPECT_EQ("200 both passed", exchange(*guarded).outcome);
    // One refusal comes from the wrong password, then one acceptance for each later request,
    // because every closed connection forces a new proxy handshake.
    EXPECT_EQ(
        (std::vector<std::string>{"GATEWAY\\bob refused", "GATEWAY\\bob accepted", "GATEWAY\\bob accepted"}),
        proxyGate.verdicts());
    EXPECT_EQ((std::vector<std::string>{"EXAMPLE\\alice accepted"}), serverGate.verdicts());
}

}  // namespace
}  // namespace quillet
