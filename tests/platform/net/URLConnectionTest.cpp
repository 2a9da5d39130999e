/*
 * Exercises URLConnection end to end against LoopbackServer instances. The areas covered are
 * delegate reports, redirects and the delegate's say over them, gzip decoding, body limits,
 * failures, cancellation, the thread that receives reports, TLS verification, connection reuse and
 * cookies. Recorder notes each report in order, and exchange starts a connection and runs the main
 * loop until it finishes or fails. The fixture gives the main loop a ManualClock for each test,
 * then removes it and any extra CA file afterwards. While a test waits on sockets the clock stays
 * put, and it moves only when the loop is run for a span.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/TLSConfiguration.h"
#include "platform/net/URLConnection.h"
#include "tests/support/Gzip.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCertificateAuthority.h"
#include "tests/support/WaitUntil.h"

using namespace platform::net;
using testsupport::HttpReply;
using testsupport::LoopbackServer;

namespace {

/// Everything a connection reported, in order.
class Recorder : public URLConnectionDelegate {
public:
    // Holds the report names in order of arrival. A run of data reports shares one entry, so the
    // list does not depend on how the body was split.
    std::vector<std::string> events;
    std::optional<HTTPURLResponse> response;
    std::string body;
    std::optional<platform::Error> error;
    std::string finalURL;
    // Records the thread of the last response, failure or finish report, so tests can check where
    // reports are delivered.
    std::thread::id reportThread;
    std::string cookiesNotSaved;

    void connectionDidReceiveResponse(URLConnection&, const HTTPURLResponse& r) override {
        events.push_back("response");
        response = r;
        reportThread = std::this_thread::get_id();
    }
    void connectionDidReceiveData(URLConnection&, const std::string& data) override {
        if (events.back() != "data") events.push_back("data");
        body += data;
    }
    void connectionDidFailWithError(URLConnection&, const platform::Error& e) override {
        events.push_back("fail");
        error = e;
        reportThread = std::this_thread::get_id();
    }
    void connectionDidFinishLoading(URLConnection&, const URL& url) override {
        events.push_back("finish");
        finalURL = url.absoluteString();
        reportThread = std::this_thread::get_id();
    }
    void connectionDidNotSaveCookies(URLConnection&, const std::string& reason) override {
        events.push_back("cookies not saved");
        cookiesNotSaved = reason;
    }
    // A recorded failure or a non-empty final URL ends the wait in exchange.
    bool done() const { return error || !finalURL.empty(); }
};

class URLConnectionTest : public testing::Test {
protected:
    // The clock starts at 50 and moves only when the loop is run for a span; the manual clock test
    // expects 50 after a socket wait.
    URLConnectionTest() { platform::RunLoop::main().setClock(clock_); }
    ~URLConnectionTest() override {
        platform::RunLoop::main().setClock(nullptr);
        // Resetting the extra CA file keeps an authority trusted in one test from carrying into
        // the next.
        TLSConfiguration::setAdditionalCAFile("");
    }

    URLRequest request(const std::string& url, const std::string& method = "GET",
                       const std::string& body = "") {
        URLRequest r(*URL::parse(url));
        r.setHTTPMethod(method);
        r.setHTTPBody(body);
        return r;
    }

    /// Runs the exchange to its end on the main loop.
    Recorder exchange(URLRequest r) {
        Recorder recorder;
        auto connection = URLConnection::start(std::move(r), &recorder);
        EXPECT_TRUE(connection);
        // The wait is capped at 30. A hung exchange returns a recorder that is not done, and the
        // test's own checks then fail.
        platform::RunLoop::main().runUntil([&] { return recorder.done(); }, 30);
        return recorder;
    }

    // The clock is shared so the loop can use it while the test still reads now().
    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>(50);
    LoopbackServer server_;
};

}  // namespace

TEST_F(URLConnectionTest, AnAnswerArrivesAsResponseDataAndFinish) {
    server_.reply("/doc", HttpReply::withStatus(201, "hello body").header("X-Kind", "test"));
    // The escaped %2F must reach the server and the final URL unchanged, not decoded to a slash.
    URLRequest r = request(server_.url("/doc?a=1&b=%2F"), "POST", "{\"k\":1}");
    r.setValue("application/json", "Content-Type");
    const Recorder recorder = exchange(r);

    EXPECT_EQ(recorder.events, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(recorder.response->statusCode(), 201);
    // Header names are looked up in any case.
    EXPECT_EQ(recorder.response->valueForHTTPHeaderField("x-kind"), "test");
    EXPECT_EQ(recorder.body, "hello body");
    EXPECT_EQ(recorder.finalURL, server_.url("/doc?a=1&b=%2F"));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/doc?a=1&b=%2F");
    EXPECT_EQ(requests[0].body, "{\"k\":1}");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
}

TEST_F(URLConnectionTest, RedirectsAreFollowedAndOnlyTheFinalAnswerIsReported) {
    struct Case {
        int status;
        const char* method;
    };
    // After 301, 302 and 303 the next hop is a GET without a body; 307 and 308 keep the POST and
    // its payload.
    for (const Case c :
         {Case{301, "GET"}, Case{302, "GET"}, Case{303, "GET"}, Case{307, "POST"}, Case{308, "POST"}}) {
        SCOPED_TRACE(c.status);
        LoopbackServer server;
        // The relative Location resolves against /from to /to?x=1. The redirect's X-Hop field must
        // not appear in the reported final response.
        server.reply("/from", HttpReply::redirect(c.status, "to?x=1").header("X-Hop", "first"));
        server.reply("/to", HttpReply::withStatus(200, "final"));
        const Recorder recorder = exchange(request(server.url("/from"), "POST", "payload"));

        EXPECT_EQ(recorder.response->statusCode(), 200);
        EXPECT_EQ(recorder.response->url().absoluteString(), server.url("/to?x=1"));
        EXPECT_EQ(recorder.response->valueForHTTPHeaderField("X-Hop"), "");
        EXPECT_EQ(recorder.body, "final");
        EXPECT_EQ(recorder.finalURL, server.url("/to?x=1"));
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].method, c.method);
        EXPECT_EQ(requests[1].body, c.method == std::string("POST") ? "payload" : "");
    }
}

TEST_F(URLConnectionTest, ARedirectUpAFolderLandsOnThePathItNames) {
    // From /a/b/from, ../ leaves b, so the request lands on /a/x with its query.
    server_.reply("/a/b/from", HttpReply::redirect(302, "../x?y=1"));
    server_.reply("/a/x", HttpReply::withStatus(200, "landed"));
    const Recorder recorder = exchange(request(server_.url("/a/b/from")));

    EXPECT_EQ(recorder.body, "landed");
    EXPECT_EQ(recorder.finalURL, server_.url("/a/x?y=1"));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/a/x?y=1");
}

TEST_F(URLConnectionTest, ARefusedRedirectIsTheAnswer) {
    server_.reply("/from", HttpReply::redirect(302, "/to").header("X-Hop", "first"));
    server_.reply("/to", HttpReply::withStatus(200, "final"));
    URLRequest r = request(server_.url("/from"), "POST", "payload");
    // With redirects off, the 302 itself is reported and its Location is never fetched.
    r.setFollowsRedirects(false);
    const Recorder recorder = exchange(r);

    EXPECT_EQ(recorder.response->statusCode(), 302);
    EXPECT_EQ(recorder.response->valueForHTTPHeaderField("X-Hop"), "first");
    EXPECT_EQ(recorder.finalURL, server_.url("/from"));
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/from");
}

/// Answers the redirect question: follows every hop but the one to `stopAt`, and notes each one.
class RedirectAnswerer : public Recorder {
public:
    std::string stopAt;
    std::vector<std::string> asked;
    // The target arrives already resolved to an absolute URL, so whole URLs are compared.
    // Returning false makes that redirect the reported answer.
    bool connectionShouldFollowRedirect(URLConnection&, const URL& target,
                                        const HTTPURLResponse& redirect) override {
        asked.push_back(std::to_string(redirect.statusCode()) + " " + target.absoluteString());
        return target.absoluteString() != stopAt;
    }
};

TEST_F(URLConnectionTest, EachRedirectIsAskedAboutBeforeItIsFollowed) {
    server_.reply("/one", HttpReply::redirect(302, "/two"));
    server_.reply("/two", HttpReply::redirect(301, "/three"));
    // The last hop leaves HTTP for a custom scheme, and the delegate is still asked about it.
    server_.reply("/three", HttpReply::redirect(302, "vantorals-app://done?code=7"));
    server_.reply("/four", HttpReply::withStatus(200, "final"));
    const std::string elsewhere = "vantorals-app://done?code=7";
    // Refusing /three makes the 301 from /two the answer. Refusing the custom scheme makes the 302
    // from /three the answer. Following it fails as an unsupported URL, and nothing more is
    // fetched.
    const struct {
        const char* name;
        std::string stopAt;
        std::vector<std::string> asked;
        std::vector<std::string> fetched;
        int status;  // of the answer reported, 0 for a failure
    } cases[] = {
        {"stopped at the second hop",
         server_.url("/three"),
         {"302 " + server_.url("/two"), "301 " + server_.url("/three")},
         {"/one", "/two"},
         301},
        {"a hop to another scheme is reported and stopped",
         elsewhere,
         {"302 " + server_.url("/two"), "301 " + server_.url("/three"), "302 " + elsewhere},
         {"/one", "/two", "/three"},
         302},
        {"followed to another scheme, it fails",
         "",
         {"302 " + server_.url("/two"), "301 " + server_.url("/three"), "302 " + elsewhere},
         {"/one", "/two", "/three"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is shared across cases, so only requests made since this point are compared.
        const std::size_t before = server_.requests().size();
        RedirectAnswerer answerer;
        answerer.stopAt = c.stopAt;
        auto connection = URLConnection::start(request(server_.url("/one")), &answerer);
        platform::RunLoop::main().runUntil([&] { return answerer.done(); }, 30);
        EXPECT_EQ(c.asked, answerer.asked);
        std::vector<std::string> fetched;
        const auto requests = server_.requests();
        for (std::size_t i = before; i < requests.size(); ++i) fetched.push_back(requests[i].target);
        EXPECT_EQ(c.fetched, fetched);
        if (c.status) {
            ASSERT_TRUE(answerer.response);
            EXPECT_EQ(c.status, answerer.response->statusCode());
            EXPECT_EQ(server_.url(c.fetched.back()), answerer.finalURL);
        } else {
            ASSERT_TRUE(answerer.error);
            EXPECT_EQ(kURLErrorUnsupportedURL, answerer.error->code());
        }
    }
    // Pointing /three at /four lets a delegate with an empty stopAt follow all three hops to the
    // 200.
    server_.reply("/three", HttpReply::redirect(302, "/four"));
    RedirectAnswerer followsAll;
    auto connection = URLConnection::start(request(server_.url("/one")), &followsAll);
    platform::RunLoop::main().runUntil([&] { return followsAll.done(); }, 30);
    EXPECT_EQ(3u, followsAll.asked.size());
    EXPECT_EQ("final", followsAll.body);
    EXPECT_EQ(server_.url("/four"), followsAll.finalURL);
}

TEST_F(URLConnectionTest, ARedirectOutOfTheWebFailsWithoutLeavingIt) {
    // A real file stands behind the Location. The lone fail event shows that none of its text was
    // delivered.
    testsupport::TempFolder folder;
    const std::string secret = folder.writeText("secret.txt", "private");
    const struct {
        std::string location;
        int code;
    } cases[] = {
        {"file://localhost" + secret, kURLErrorUnsupportedURL},        // a URL, of a scheme not followed
        {"file://" + secret, kURLErrorRedirectToNonExistentLocation},  // no host: no URL at all
    };
    for (const auto& [location, code] : cases) {
        SCOPED_TRACE(location);
        LoopbackServer server;
        server.reply("/from", HttpReply::redirect(302, location));
        const Recorder recorder = exchange(request(server.url("/from")));
        EXPECT_EQ(recorder.events, std::vector<std::string>{"fail"});
        EXPECT_EQ(recorder.error->code(), code);
        // The server saw only /from, so nothing was fetched after the redirect either.
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

TEST_F(URLConnectionTest, OriginBoundHeadersStayWithTheirOrigin) {
    LoopbackServer other;
    other.reply("/elsewhere", HttpReply::withStatus(200));
    server_.reply("/away", HttpReply::redirect(302, other.url("/elsewhere")));
    server_.reply("/here", HttpReply::redirect(302, "/away"));
    URLRequest r = request(server_.url("/here"));
    // The origin-bound header follows the hop to /away on the same server. It is dropped on the
    // hop to the other server, while Content-Type follows every hop.
    r.setOriginBoundValue("token", "x-quillet-secret");
    r.setValue("json", "Content-Type");
    exchange(r);

    const auto local = server_.requests();
    ASSERT_EQ(local.size(), 2u);
    EXPECT_EQ(local[1].header("x-quillet-secret"), "token");
    const auto remote = other.requests();
    ASSERT_EQ(remote.size(), 1u);
    EXPECT_FALSE(remote[0].hasHeader("x-quillet-secret"));
    EXPECT_EQ(remote[0].header("Content-Type"), "json");
}

TEST_F(URLConnectionTest, EndlessRedirectsFail) {
    // /loop redirects to itself, so only the redirect limit ends the exchange.
    server_.reply("/loop", HttpReply::redirect(302, "/loop"));
    const Recorder recorder = exchange(request(server_.url("/loop")));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"fail"});
    EXPECT_EQ(recorder.error->code(), kURLErrorHTTPTooManyRedirects);
}

TEST_F(URLConnectionTest, GzipBodiesAreDecodedAndBrokenOnesFail) {
    const std::string text(20000, 'z');
    server_.reply("/good",
                  HttpReply::withStatus(200, testsupport::gzipped(text)).header("Content-Encoding", "gzip"));
    // /bad is not gzip, and /cut is gzip data cut after 12 bytes. Both must fail as undecodable.
    server_.reply("/bad", HttpReply::withStatus(200, "not gzip at all").header("Content-Encoding", "gzip"));
    server_.reply("/cut", HttpReply::withStatus(200, testsupport::gzipped(text).substr(0, 12))
                              .header("Content-Encoding", "gzip"));

    const Recorder good = exchange(request(server_.url("/good")));
    EXPECT_EQ(good.body, text);
    // The request sets no Accept-Encoding, so the connection offers gzip on its own.
    EXPECT_EQ(server_.requests()[0].header("Accept-Encoding"), "gzip");
    for (const char* path : {"/bad", "/cut"}) {
        const Recorder broken = exchange(request(server_.url(path)));
        ASSERT_TRUE(broken.error) << path;
        EXPECT_EQ(broken.error->code(), kURLErrorCannotDecodeContentData) << path;
    }
}

TEST_F(URLConnectionTest, AnAnswerLongerThanTheRequestAllowsFailsHoweverItComes) {
    const std::string body(200000, 'p');
    server_.reply("/plain", HttpReply::withStatus(200, body));
    server_.reply("/chunked", HttpReply::withStatus(200, body).inChunks());
    // A few kilobytes that inflate to 16 MiB.
    server_.reply("/inflating", HttpReply::withStatus(200, testsupport::gzipped(std::string(16 << 20, '\0')))
                                    .header("Content-Encoding", "gzip"));
    for (const char* path : {"/plain", "/chunked", "/inflating"}) {
        SCOPED_TRACE(path);
        URLRequest limited = request(server_.url(path));
        // The limit is one byte under the body's size. It counts decoded bytes, so the small
        // inflating reply fails, and a chunked reply with no declared length fails too.
        limited.setMaximumBodyLength(body.size() - 1);
        const Recorder recorder = exchange(limited);
        ASSERT_TRUE(recorder.error);
        EXPECT_EQ(recorder.error->code(), kURLErrorDataLengthExceedsMaximum);
        // The failure comes before the whole body has been delivered.
        EXPECT_LT(recorder.body.size(), body.size());
    }
    URLRequest exact = request(server_.url("/plain"));
    // A limit equal to the size passes; only exceeding it fails.
    exact.setMaximumBodyLength(body.size());
    EXPECT_EQ(exchange(exact).body, body);
}

TEST_F(URLConnectionTest, ARefusedConnectionFailsWithoutAResponse) {
    // Nothing listens on closedPort, so the connect is refused before any response.
    const Recorder recorder =
        exchange(request("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/x"));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"fail"});
    EXPECT_EQ(recorder.error->code(), kURLErrorCannotConnectToHost);
}

TEST_F(URLConnectionTest, AConnectionClosedAfterTheHeadFailsAfterTheResponse) {
    HttpReply reply = HttpReply::withStatus(404, "never sent");
    // The head arrives but no body follows, so the 404 is reported first and the failure after it.
    reply.closeAfterHead = true;
    server_.reply("/gone", reply);
    const Recorder recorder = exchange(request(server_.url("/gone")));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"response", "fail"}));
    EXPECT_EQ(recorder.response->statusCode(), 404);
}

TEST_F(URLConnectionTest, OnlySchemesOfTheWebStart) {
    Recorder recorder;
    // start refuses an ftp URL by returning no connection.
    EXPECT_FALSE(URLConnection::start(request("ftp://127.0.0.1/x"), &recorder));
}

TEST_F(URLConnectionTest, ACancelledConnectionReportsNothing) {
    server_.reply("/doc", HttpReply::withStatus(200, "body"));
    Recorder cancelled;
    // The connection is cancelled before the loop runs. The second exchange runs the loop long
    // enough for any stray report of the first to arrive.
    URLConnection::start(request(server_.url("/doc")), &cancelled)->cancel();
    exchange(request(server_.url("/doc")));
    EXPECT_TRUE(cancelled.events.empty());
}

TEST_F(URLConnectionTest, AManualClockWaitsForAnOpenSocketInsteadOfJumping) {
    HttpReply slow = HttpReply::withStatus(200, "late");
    // The reply is held back 0.2 seconds of real time while the manual clock stands at 50.
    slow.delaySeconds = 0.2;
    server_.reply("/slow", slow);
    bool timerFired = false;
    platform::RunLoop::main().scheduleTimer(1.0, false, [&](platform::Timer&) { timerFired = true; });
    const Recorder recorder = exchange(request(server_.url("/slow")));

    EXPECT_EQ(recorder.body, "late");
    // The loop waited on the socket in real time instead of jumping the clock to the one-second
    // timer.
    EXPECT_FALSE(timerFired);
    EXPECT_EQ(clock_->now(), 50);
    // Only running the loop for 1.0 moves the clock far enough to fire the timer.
    platform::RunLoop::main().runFor(1.0);
    EXPECT_TRUE(timerFired);
}

TEST_F(URLConnectionTest, ReportsArriveOnTheLoopOfTheStartingThread) {
    server_.reply("/doc", HttpReply::withStatus(200, "x"));
    Recorder recorder;
    std::thread::id worker;
    std::thread([&] {
        worker = std::this_thread::get_id();
        auto connection = URLConnection::start(request(server_.url("/doc")), &recorder);
        // The worker runs its own loop through RunLoop::current, and the reports arrive there
        // rather than on the main loop.
        platform::RunLoop::current().runUntil([&] { return recorder.done(); }, 30);
    }).join();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"response", "data", "finish"}));
    EXPECT_EQ(recorder.reportThread, worker);
}

TEST_F(URLConnectionTest, AStartingThreadThatEndsFirstLeavesTheTransferToFinishUnheard) {
    HttpReply slow = HttpReply::withStatus(200, "late");
    slow.delaySeconds = 0.2;
    server_.reply("/slow", slow);
    Recorder recorder;
    std::weak_ptr<URLConnection> transfer;
    // The thread ends without running its loop. The weak pointer lets the test see the transfer
    // end without keeping it alive.
    std::thread([&] { transfer = URLConnection::start(request(server_.url("/slow")), &recorder); }).join();
    // The thread's loop is gone; the transfer's reports must go nowhere rather than into it.
    EXPECT_TRUE(testsupport::waitUntil([&] { return transfer.expired(); }));
    EXPECT_TRUE(recorder.events.empty());
}

// At first the test authority is not trusted, so the handshake fails and the server never receives
// a request.
TEST_F(URLConnectionTest, TLSServersAreVerifiedAgainstSystemAndConfiguredAuthorities) {
    testsupport::TestCertificateAuthority authority;
    LoopbackServer secure(authority);
    secure.reply("/doc", HttpReply::withStatus(200, "secret"));

    const Recorder refused = exchange(request(secure.url("/doc")));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code(), kURLErrorServerCertificateUntrusted);
    EXPECT_TRUE(secure.requests().empty());

    testsupport::TempFolder folder;
    // Trusting the authority's certificate file makes the same server acceptable; the fixture
    // clears it afterwards.
    TLSConfiguration::setAdditionalCAFile(folder.writeText("ca.pem", authority.certificatePem()));
    const Recorder accepted = exchange(request(secure.url("/doc")));
    EXPECT_EQ(accepted.body, "secret");
    EXPECT_EQ(accepted.finalURL, secure.url("/doc"));
}

TEST_F(URLConnectionTest, RequestsToOneServerFollowEachOtherOnOneConnection) {
    server_.reply("/a", HttpReply::withStatus(200, "first"));
    server_.reply("/b", HttpReply::withStatus(200, "second"));
    EXPECT_EQ(exchange(request(server_.url("/a"))).body, "first");
    EXPECT_EQ(exchange(request(server_.url("/b"), "POST", "data")).body, "second");
    // One accept served both the GET and the later POST, so they shared one kept-alive connection.
    EXPECT_EQ(server_.acceptCount(), 1);

    HttpReply closing = HttpReply::withStatus(200, "closing").header("Connection", "close");
    server_.reply("/close", closing);
    exchange(request(server_.url("/close")));
    // Connection: close on /close forces a new connection for the next request, hence the second
    // accept.
    EXPECT_EQ(exchange(request(server_.url("/a"))).body, "first");
    EXPECT_EQ(server_.acceptCount(), 2);
}

TEST_F(URLConnectionTest, CookiesSetOnAnyHopGoBackWithLaterRequests) {
    testsupport::TempFolder documents;
    // The documents path is moved to a temp folder and the shared storage is released so it
    // reloads from there. Both are restored at the end.
    const std::string previousDocuments = platform::FileLocations::documentsPath();
    platform::FileLocations::setDocumentsPath(documents.path().string());
    HTTPCookieStorage::releaseSharedHTTPCookieStorage();

    server_.reply("/login", HttpReply::redirect(302, "/home").header("Set-Cookie", "sid=42; Path=/"));
    server_.reply("/home", HttpReply::withStatus(200).header("Set-Cookie", "theme=dark; Max-Age=3600"));
    // The cookie set on the redirect hop is stored in time for the request to /home to carry
    // sid=42.
    exchange(request(server_.url("/login")));
    URLRequest own = request(server_.url("/other"));
    own.setValue("mine=1", "Cookie");
    // A request without its own Cookie header gets both stored cookies. The one carrying mine=1
    // keeps that header and gets nothing added.
    exchange(request(server_.url("/other")));
    exchange(own);

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(requests[0].hasHeader("Cookie"));
    EXPECT_EQ(requests[1].header("Cookie"), "sid=42");
    EXPECT_EQ(requests[2].header("Cookie"), "sid=42; theme=dark");
    EXPECT_EQ(requests[3].header("Cookie"), "mine=1");
    // Only theme, set with Max-Age, is in the file; sid, set without one, is not among the saved
    // cookies.
    const auto saved = HTTPCookieStorage((documents.path() / "Cookies").string()).cookies();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "theme");

    HTTPCookieStorage::releaseSharedHTTPCookieStorage();
    platform::FileLocations::setDocumentsPath(previousDocuments);
}

TEST_F(URLConnectionTest, CookiesThatCannotBeSavedAreToldToTheDelegateAndTheExchangeGoesOn) {
    testsupport::TempFolder documents;
    const std::string previousDocuments = platform::FileLocations::documentsPath();
    platform::FileLocations::setDocumentsPath(documents.path().string());
    // A folder in the cookie file's place can be neither read, copied aside nor replaced.
    std::filesystem::create_directories(documents.path() / "Cookies" / "inside");
    HTTPCookieStorage::releaseSharedHTTPCookieStorage();

    server_.reply("/set", HttpReply::withStatus(200, "ok").header("Set-Cookie", "kept=1; Max-Age=3600"));
    testsupport::LogCapture log;
    const Recorder recorder = exchange(request(server_.url("/set")));
    // The cookie problem is reported before the response, and the exchange still finishes.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"cookies not saved", "response", "data", "finish"}));
    EXPECT_NE(recorder.cookiesNotSaved.find("cannot keep a copy of the unreadable file"), std::string::npos)
        << recorder.cookiesNotSaved;
    EXPECT_TRUE(log.lines().empty()) << "the delegate decides what to log";
    // The cookie stays in the shared storage even though it could not be written.
    EXPECT_EQ(HTTPCookieStorage::sharedHTTPCookieStorage()->cookies().size(), 1u) << "held for the run";

    HTTPCookieStorage::releaseSharedHTTPCookieStorage();
    platform::FileLocations::setDocumentsPath(previousDocuments);
}
