/*
 * Drives HXHTTPRequest end to end against LoopbackServer instances, checking both what reaches the
 * wire and what the delegate hears. Fixture tests build requests through make() or take(), which
 * attach a Recorder as delegate, turn cookie persistence off and keep a Ref in made_, so the
 * destructor can detach and cancel each request before the server and pool go away. Delegate
 * reports arrive through the main RunLoop, so runUntilEnded spins that loop until the Recorder's
 * ended flag is set. Tests that change class-wide settings (application info, maximum inflated
 * size) put them back at their end so later tests see the earlier values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXFormDataRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPResponseRules.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkThread.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/TLSConfiguration.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCertificateAuthority.h"
#include "tests/support/WaitUntil.h"

namespace quillet {
namespace {

using platform::RunLoop;
using testsupport::HttpReply;
using testsupport::HttpRequest;
using testsupport::LoopbackServer;

/// An answer that comes only after `seconds` of silence.
HttpReply answerAfter(double seconds, std::string body = "") {
    // An ordinary 200 reply; only delaySeconds makes the server hold it, which is how the timeout
    // and cancel tests keep a request in flight.
    HttpReply reply = HttpReply::withStatus(200, std::move(body));
    reply.delaySeconds = seconds;
    return reply;
}

/// One row of a table of server answers.
struct NamedReply {
    // Printed through SCOPED_TRACE, so a failing row can be told from the others.
    std::string name;
    HttpReply reply;
};

/// Writes down what a request reports, and on which thread.
class Recorder : public HXHTTPRequestDelegate {
public:
    // Each callback appends one word to events, and tests compare the whole sequence, e.g.
    // {"started", "headers", "finished"} for a plain GET.
    void requestStarted(HXHTTPRequest*) override { note("started"); }
    void requestReceivedResponseHeaders(HXHTTPRequest*) override { note("headers"); }
    // Both finished and failed set ended, the stop condition of runUntilEnded; redirects and
    // retries report "headers" or "started" again but never set it.
    void requestFinished(HXHTTPRequest*) override {
        note("finished");
        ended = true;
    }
    void requestFailed(HXHTTPRequest* request) override {
        // The error code is folded into the text so one string comparison checks both the outcome
        // and its code, e.g. "failed 4" for a cancel.
        note("failed " + std::to_string(request->error()->code()));
        ended = true;
    }
    // Read through the override, so a test must set wantsData before the request starts.
    bool receivesData() const override { return wantsData; }
    void requestDidReceiveData(HXHTTPRequest*, const std::string& data) override {
        // Only sizes are kept: enough to check each chunk against the read size and the sum
        // against the body length.
        chunks.push_back(data.size());
    }

    /// How the request ended: the last report.
    std::string outcome() const { return events.empty() ? "" : events.back(); }
    // Counting rather than position, for reports that a redirect or retry repeats.
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    std::vector<std::string> events;
    std::vector<std::size_t> chunks;
    bool wantsData = false;
    bool ended = false;
    // Starts true; once any report comes from another thread it stays false.
    bool onlyMainThread = true;

private:
    void note(const std::string& event) {
        events.push_back(event);
        // The && keeps a single off-thread report from being hidden by later main-thread ones.
        onlyMainThread = onlyMainThread && RunLoop::main().isLoopThread();
    }
};

// Builds a cookie whose domain is the loopback address the test servers use; name and value are
// the caller's.
platform::net::HTTPCookie cookie(const std::string& name, const std::string& value) {
    platform::net::HTTPCookie made;
    made.name = name;
    made.value = value;
    made.domain = "127.0.0.1";
    return made;
}

class HXHTTPRequestTest : public ::testing::Test {
protected:
    // Recorders local to a test are destroyed before this runs, and cancel() can still report a
    // failure ("failed 4"), so the delegate is cleared first to keep such a report from reaching a
    // dead Recorder.
    ~HXHTTPRequestTest() override {
        for (const auto& request : made_) {
            request->setDelegate(nullptr);
            request->cancel();
        }
    }

    HXHTTPRequest* make(const std::string& url, Recorder& recorder) {
        return take(HXHTTPRequest::requestWithURL(url), recorder);
    }
    /// A request made elsewhere (a form), set up as make() sets up its own.
    HXHTTPRequest* take(HXHTTPRequest* request, Recorder& recorder) {
        request->setDelegate(&recorder);
        // With persistence off a request carries only the cookies the test adds, and, as the
        // kept-connection test shows, stays able to run on the main thread.
        request->setUseCookiePersistence(false);
        // made_ holds a Ref to each request so the destructor can still reach it.
        made_.emplace_back(request);
        return request;
    }
    // Shortcut for the fixture's own server and recorder_.
    HXHTTPRequest* make(const std::string& path) { return make(server_.url(path), recorder_); }

    /// Runs the main loop until the recorder heard the end.
    void runUntilEnded(Recorder& recorder) {
        // The 60-second ceiling ends a hung test; as this is a void helper, a failed ASSERT
        // returns only from here and the caller's checks still run.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder.ended; }, 60));
    }
    /// A request for the URL, run to its end.
    HXHTTPRequest* runOn(const std::string& url, Recorder& recorder) {
        HXHTTPRequest* request = make(url, recorder);
        request->startAsynchronous();
        runUntilEnded(recorder);
        return request;
    }
    // Uses recorder_, so a second run on the fixture needs recorder_.ended reset first, as the
    // tests do.
    void run(HXHTTPRequest* request) {
        request->startAsynchronous();
        runUntilEnded(recorder_);
    }

    // Declared first so it is destroyed last, after made_, recorder_ and server_.
    platform::AutoreleasePool pool_;
    LoopbackServer server_;
    Recorder recorder_;
    std::vector<platform::Ref<HXHTTPRequest>> made_;
};

TEST_F(HXHTTPRequestTest, AGetReportsStartHeadersAndFinishOnTheMainThread) {
    server_.reply(
        "/hello",
        HttpReply::withStatus(200, "hello there").header("Content-Type", "text/plain; charset=utf-8"));
    HXHTTPRequest* request = make("/hello");
    run(request);
    EXPECT_EQ((std::vector<std::string>{"started", "headers", "finished"}), recorder_.events);
    EXPECT_TRUE(recorder_.onlyMainThread);
    EXPECT_EQ("hello there", request->responseString());
    // The encoding comes from the charset parameter of the Content-Type header.
    EXPECT_EQ(HXUTF8StringEncoding, request->responseEncoding());
    // "hello there" is 11 bytes.
    EXPECT_EQ(11u, request->contentLength());
    EXPECT_TRUE(request->complete());
    EXPECT_FALSE(request->inProgress());
    EXPECT_TRUE(request->isFinished());
}

TEST_F(HXHTTPRequestTest, BodiesTurnBodylessMethodsIntoPosts) {
    struct Case {
        std::string method;
        std::string body;
        std::string sentMethod;
        std::string contentLength;
    };
    // A non-empty body sends GET, DELETE and HEAD as POST with Content-Length 3 for "a=1"; PUT
    // keeps its method; with an empty body the method stays and no Content-Length goes out, read
    // back as "".
    const Case cases[] = {
        {"GET", "a=1", "POST", "3"}, {"DELETE", "a=1", "POST", "3"}, {"HEAD", "a=1", "POST", "3"},
        {"PUT", "a=1", "PUT", "3"},  {"GET", "", "GET", ""},         {"DELETE", "", "DELETE", ""},
    };
    server_.reply("/echo", HttpReply::withStatus(200, "ok"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.body);
        Recorder recorder;
        HXHTTPRequest* request = make(server_.url("/echo"), recorder);
        request->setRequestMethod(c.method);
        // Appending an empty string still leaves the request with no body, as the last two rows
        // show.
        request->appendPostData(c.body);
        request->startAsynchronous();
        runUntilEnded(recorder);
        // back() is the latest request the server saw, the one this iteration sent.
        const HttpRequest sent = server_.requests().back();
        EXPECT_EQ(c.sentMethod, sent.method);
        EXPECT_EQ(c.contentLength, sent.header("Content-Length"));
        EXPECT_EQ(c.body, sent.body);
    }
}

TEST_F(HXHTTPRequestTest, DefaultHeadersCookiesAndTheUserAgent) {
    server_.reply("/h", HttpReply::withStatus(200));
    // The first field is empty, so the agent is built from the second, and a build number
    // different from the version adds "rv:".
    HXHTTPRequest::setApplicationInfo({"", "Vantorals", "1.0", "42", "iPad", "iPhone OS", "4.2", "en_US"});
    HXHTTPRequest* plain = make("/h");
    plain->requestCookies().push_back(cookie("a", "1"));
    plain->requestCookies().push_back(cookie("b", "2"));
    run(plain);
    HttpRequest sent = server_.requests().back();
    // Cookies are joined with "; " in the order they were added.
    EXPECT_EQ("a=1; b=2", sent.header("Cookie"));
    EXPECT_EQ("gzip", sent.header("Accept-Encoding"));
    EXPECT_EQ("Vantorals 1.0 rv:42 (iPad; iPhone OS 4.2; en_US)", sent.header("User-Agent"));
    EXPECT_EQ("", sent.header("Accept"));  // nothing of the transport's own

    // recorder_ is reused, so its end flag must be cleared before the next run.
    recorder_.ended = false;
    HXHTTPRequest* own = make("/h");
    own->addRequestHeader("User-Agent", "Mine/2");
    // With compression off, Accept-Encoding is left out entirely rather than sent empty.
    own->setAllowCompressedResponse(false);
    run(own);
    sent = server_.requests().back();
    EXPECT_EQ("Mine/2", sent.header("User-Agent"));
    EXPECT_FALSE(sent.hasHeader("Accept-Encoding"));
    // This request was given no cookies, so no Cookie header is sent at all.
    EXPECT_FALSE(sent.hasHeader("Cookie"));
    // Restores empty info so later tests get no agent built from this one.
    HXHTTPRequest::setApplicationInfo({});
}

TEST(HXHTTPRequestUserAgent, VersionsAndAMissingName) {
    struct Case {
        HXApplicationInfo info;
        std::optional<std::string> agent;
    };
    // By row: the first field wins when present; equal version and build give no "rv:" part; an
    // empty version leaves the build alone; with both names empty there is no agent at all
    // (nullopt).
    const Case cases[] = {
        {{"Shown", "Bundle", "1.0", "1.0", "iPad", "iPhone OS", "4.2", "fr_FR"},
         "Shown 1.0 (iPad; iPhone OS 4.2; fr_FR)"},
        {{"", "Bundle", "1.0", "42", "iPad", "iPhone OS", "4.2", "en"},
         "Bundle 1.0 rv:42 (iPad; iPhone OS 4.2; en)"},
        {{"", "Bundle", "", "42", "iPad", "iPhone OS", "4.2", "en"}, "Bundle 42 (iPad; iPhone OS 4.2; en)"},
        {{"", "", "1.0", "42", "iPad", "iPhone OS", "4.2", "en"}, std::nullopt},
    };
    for (const Case& c : cases) {
        HXHTTPRequest::setApplicationInfo(c.info);
        EXPECT_EQ(c.agent, HXHTTPRequest::defaultUserAgentString());
    }
    HXHTTPRequest::setApplicationInfo({});
}

TEST_F(HXHTTPRequestTest, RedirectsChangeTheMethodAsTheirStatusSays) {
    struct Case {
        int status;
        bool rfc2616;
        std::string method;
        std::string body;
        std::string token;  // the caller's own header, kept only with the message
    };
    // Without RFC 2616 behaviour, 301, 302 and 303 turn the POST into a bodiless GET and drop the
    // caller's X-Token; 307 keeps method, body and header; with it, 302 keeps them too while 303
    // still becomes GET.
    const Case cases[] = {
        {302, false, "GET", "", ""},         {301, false, "GET", "", ""},
        {303, false, "GET", "", ""},         {307, false, "POST", "payload", "t"},
        {302, true, "POST", "payload", "t"}, {303, true, "GET", "", ""},
    };
    server_.reply("/target", HttpReply::withStatus(200, "landed"));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.status << (c.rfc2616 ? " rfc" : ""));
        // Replaced each iteration; the relative Location "target" resolves against "/from" to
        // "/target".
        server_.reply("/from", HttpReply::redirect(c.status, "target"));
        Recorder recorder;
        HXHTTPRequest* request = make(server_.url("/from"), recorder);
        request->setRequestMethod("POST");
        request->appendPostData("payload");
        request->addRequestHeader("X-Token", "t");
        request->setShouldUseRFC2616RedirectBehaviour(c.rfc2616);
        request->startAsynchronous();
        runUntilEnded(recorder);
        const HttpRequest landed = server_.requests().back();
        EXPECT_EQ("/target", landed.target);
        EXPECT_EQ(c.method, landed.method);
        EXPECT_EQ(c.body, landed.body);
        EXPECT_EQ(c.token, landed.header("X-Token"));
        EXPECT_EQ("landed", request->responseString());
        // url() follows the redirect while originalURL() keeps where the request began.
        EXPECT_EQ(server_.url("/target"), request->url().absoluteString());
        EXPECT_EQ(server_.url("/from"), request->originalURL()->absoluteString());
        EXPECT_EQ("finished", recorder.outcome());
        EXPECT_EQ(2, recorder.count("headers"));  // the redirect's and the answer's
    }
}

TEST_F(HXHTTPRequestTest, NoCredentialOrCookieFollowsARedirectToAnotherServer) {
    LoopbackServer other;
    other.reply("/elsewhere", HttpReply::withStatus(200, "other"));
    server_.reply("/same", HttpReply::withStatus(200, "same"));
    // The first destination lives on a second server, the second on the same one.
    for (const std::string& destination : {other.url("/elsewhere"), server_.url("/same")}) {
        server_.reply("/move", HttpReply::redirect(307, destination));
        Recorder recorder;
        HXHTTPRequest* request = make(server_.url("/move"), recorder);
        request->setUsername("user");
        request->setPassword("secret");
        request->requestCookies().push_back(cookie("session", "s3cr3t"));
        request->startAsynchronous();
        runUntilEnded(recorder);
        EXPECT_EQ(destination, request->url().absoluteString());
    }
    const std::vector<HttpRequest> first = server_.requests();
    // first[0] is the first "/move" request, which still carries the Basic Authorization header
    // built from the credentials and the caller's cookie.
    EXPECT_EQ("Basic dXNlcjpzZWNyZXQ=", first[0].header("Authorization"));
    EXPECT_EQ("session=s3cr3t", first[0].header("Cookie"));
    // The other server saw only the redirected request, which carries neither.
    const HttpRequest elsewhere = other.requests().at(0);
    EXPECT_FALSE(elsewhere.hasHeader("Authorization"));
    EXPECT_FALSE(elsewhere.hasHeader("Cookie"));
    // The same server may have its credentials again; the caller's cookies stay behind.
    const HttpRequest same = first.back();
    EXPECT_EQ("/same", same.target);
    EXPECT_EQ("Basic dXNlcjpzZWNyZXQ=", same.header("Authorization"));
    EXPECT_FALSE(same.hasHeader("Cookie"));
}

TEST_F(HXHTTPRequestTest, FiveRedirectsAreFollowedAndTheSixthFails) {
    // Six redirects, /hop0 to /hop5, each pointing at the next; /hop6 answers.
    for (int hop = 0; hop < 6; ++hop)
        server_.reply("/hop" + std::to_string(hop),
                      HttpReply::redirect(302, "/hop" + std::to_string(hop + 1)));
    server_.reply("/hop6", HttpReply::withStatus(200, "end"));

    HXHTTPRequest* tooFar = make("/hop0");
    run(tooFar);
    // From /hop0 the sixth redirect is one too many, so the request fails with code 9.
    EXPECT_EQ(9, tooFar->error()->code());
    EXPECT_EQ("The request failed because it redirected too many times", tooFar->error()->text());
    EXPECT_EQ("failed 9", recorder_.outcome());
    // The sixth redirect's headers are still reported before the failure.
    EXPECT_EQ(6, recorder_.count("headers"));

    // recorder_ has already ended, so the second request needs its own Recorder.
    Recorder recorder;

    // From /hop1 only five redirects are needed: five redirect heads plus the answer's give six
    // "headers" and redirectCount 5.
    HXHTTPRequest* fiveHops = runOn(server_.url("/hop1"), recorder);
    EXPECT_EQ("finished", recorder.outcome());
    EXPECT_EQ(6, recorder.count("headers"));
    EXPECT_EQ(server_.url("/hop6"), fiveHops->url().absoluteString());
    EXPECT_EQ(5, fiveHops->redirectCount());
}

TEST_F(HXHTTPRequestTest, TwoRequestsShareOneKeptAliveConnection) {
    server_.reply("/a", HttpReply::withStatus(200, "a"));
    HXHTTPRequest* first = make("/a");
    run(first);
    recorder_.ended = false;
    HXHTTPRequest* second = make("/a");
    run(second);
    // One accepted connection means the second request used the socket the first left open.
    EXPECT_EQ(1, server_.acceptCount());
    // A non-zero ID shows an ID was assigned, so the equality below is not just two zeros.
    EXPECT_NE(0, first->connectionID());
    EXPECT_EQ(first->connectionID(), second->connectionID());
}

TEST_F(HXHTTPRequestTest, RequestsStartedOnTheMainThreadAreServedThereOverItsKeptConnection) {
    server_.reply("/a", HttpReply::withStatus(200, "a"));
    testsupport::TempFolder folder;
    // The network thread is held busy until the end: what needs it waits.
    auto released = std::make_shared<std::atomic<bool>>(false);
    // Busy-waits on the network thread until released, so any request that needs that thread
    // cannot progress.
    HXNetworkThread::loop().perform([released] {
        while (!*released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Sets the flag on any exit, an ASSERT failure included, so the network thread is never left
    // spinning.
    struct Release {
        std::shared_ptr<std::atomic<bool>> flag;
        ~Release() { *flag = true; }
    } release{released};
    // These three finish while the network thread is blocked, which can only happen on the main
    // thread.
    for (int i = 0; i < 3; ++i) {
        Recorder recorder;
        make(server_.url("/a"), recorder)->startAsynchronous();
        // A shorter 10-second wait, as each request here only needs the main loop.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder.ended; }, 10)) << "request " << i;
        EXPECT_EQ((std::vector<std::string>{"started", "headers", "finished"}), recorder.events);
        EXPECT_TRUE(recorder.onlyMainThread);
    }
    // All three shared one kept connection.
    EXPECT_EQ(1, server_.acceptCount());
    // A request that touches a file stays off the main thread: it waits for the network thread.
    const std::string body = folder.writeText("body", "sent from a file");
    struct TouchingFiles {
        const char* name;
        bool form;
        std::function<void(HXHTTPRequest&)> set;
    };
    // Each row turns on one feature that touches a file or a lasting store, the kind that must
    // wait for the network thread.
    const TouchingFiles touchingFiles[] = {
        {"download into a file", false,
         [&](HXHTTPRequest& r) { r.setDownloadDestinationPath((folder.path() / "a").string()); }},
        {"body from a file", false, [&](HXHTTPRequest& r) { r.setPostBodyFilePath(body); }},
        {"lasting cookies", false, [](HXHTTPRequest& r) { r.setUseCookiePersistence(true); }},
        {"saved credentials", false, [](HXHTTPRequest& r) { r.setUseKeychainPersistence(true); }},
        {"form with a file part", true,
         [&](HXHTTPRequest& r) { static_cast<HXFormDataRequest&>(r).addFile(body, "upload"); }},
    };
    // Sized once up front: take() stores a pointer to each Recorder, and no later growth may move
    // them.
    std::vector<Recorder> waiting(std::size(touchingFiles));
    for (std::size_t i = 0; i < std::size(touchingFiles); ++i) {
        const std::string url = server_.url("/a");
        // Form rows need an HXFormDataRequest, since their setter casts to that type.
        HXHTTPRequest* request = take(touchingFiles[i].form ? HXFormDataRequest::requestWithURL(url)
                                                            : HXHTTPRequest::requestWithURL(url),
                                      waiting[i]);
        touchingFiles[i].set(*request);
        request->startAsynchronous();
    }
    // Two tenths of a second of main loop: none of these may finish while the network thread is
    // held.
    RunLoop::main().runFor(0.2);
    for (std::size_t i = 0; i < std::size(touchingFiles); ++i)
        EXPECT_FALSE(waiting[i].ended) << touchingFiles[i].name << " ran on the main thread";
    *released = true;
    for (std::size_t i = 0; i < std::size(touchingFiles); ++i) {
        runUntilEnded(waiting[i]);
        EXPECT_EQ("finished", waiting[i].outcome()) << touchingFiles[i].name;
    }
    // The download row wrote the server's body "a" into its destination file.
    EXPECT_EQ("a", folder.read("a"));
}

TEST_F(HXHTTPRequestTest, ResponsesThatForbidReuseGetANewConnectionNextTime) {
    HttpReply http10 = HttpReply::withStatus(200, "old");
    http10.httpVersionOne = true;
    // Each row forbids reuse in its own way: Connection: close, a Keep-Alive max of 5, or an
    // HTTP/1.0 answer without keep-alive.
    const NamedReply cases[] = {
        {"close", HttpReply::withStatus(200, "x").header("Connection", "close")},
        {"few", HttpReply::withStatus(200, "x").header("Keep-Alive", "timeout=15, max=5")},
        {"http/1.0", http10},
    };
    for (const NamedReply& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server per row, so acceptCount counts that row's connections only.
        LoopbackServer server;
        server.reply("/r", c.reply);
        for (int i = 0; i < 2; ++i) {
            Recorder recorder;
            HXHTTPRequest* request = runOn(server.url("/r"), recorder);
            EXPECT_FALSE(request->connectionCanBeReused());
        }
        // Two requests, two connections: the first one was not kept.
        EXPECT_EQ(2, server.acceptCount());
    }
}

TEST_F(HXHTTPRequestTest, AKeepAliveTimeoutBecomesTheConnectionsLifetime) {
    // timeout=15 with max=100 passes the reuse rule and gives a 15-second lifetime.
    server_.reply("/k", HttpReply::withStatus(200).header("Keep-Alive", "timeout=15, max=100"));
    HXHTTPRequest* request = make("/k");
    run(request);
    EXPECT_TRUE(request->connectionCanBeReused());
    EXPECT_EQ(15, request->persistentConnectionTimeoutSeconds());
}

TEST_F(HXHTTPRequestTest, ADelegateThatTakesTheDataGetsItInReadSizedChunks) {
    struct Case {
        std::size_t length;
        bool chunked;
        std::size_t largest;
    };
    // The largest chunk follows readBufferSizeForContentLength: 65536 bytes read 16384 at a time,
    // 65537 read 65536, 262145 read 262144; a chunked body with no length uses 16384.
    const Case cases[] = {
        {65536, false, 16384}, {65537, false, 65536}, {262145, false, 262144}, {300000, true, 16384}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        HttpReply reply = HttpReply::withStatus(200, std::string(c.length, 'z'));
        reply.chunked = c.chunked;
        server_.reply("/body", reply);
        Recorder recorder;
        recorder.wantsData = true;
        HXHTTPRequest* request = make(server_.url("/body"), recorder);
        request->startAsynchronous();
        runUntilEnded(recorder);
        std::size_t total = 0;
        for (std::size_t chunk : recorder.chunks) {
            EXPECT_LE(chunk, c.largest);
            total += chunk;
        }
        EXPECT_EQ(c.length, total);
        // Data handed to a delegate that takes it is not also kept in the response.
        EXPECT_TRUE(request->rawResponseData().empty());
    }
}

TEST_F(HXHTTPRequestTest, GzipBodiesInflateWithinTheLimitAndCorruptOnesFail) {
    HttpReply zipped = HttpReply::withStatus(200, std::string(50000, 'q'));
    zipped.gzip = true;
    zipped.chunked = true;
    server_.reply("/zipped", zipped);
    // Claims gzip but sends plain text, so inflation fails.
    server_.reply("/corrupt", HttpReply::withStatus(200, "not gzip").header("Content-Encoding", "gzip"));

    HXHTTPRequest* good = make("/zipped");
    run(good);
    EXPECT_TRUE(good->isResponseCompressed());
    EXPECT_EQ(std::string(50000, 'q'), good->responseData());

    const std::size_t limit = HXHTTPRequest::maximumInflatedSize();
    // One byte under the 50000 inflated bytes, so even the good gzip body now fails, with code 8
    // like the corrupt one.
    HXHTTPRequest::setMaximumInflatedSize(49999);
    for (const char* path : {"/zipped", "/corrupt"}) {
        Recorder recorder;
        HXHTTPRequest* bad = runOn(server_.url(path), recorder);
        EXPECT_EQ("failed 8", recorder.outcome()) << path;
        EXPECT_EQ(std::nullopt, bad->responseData());
    }
    // Restores the limit for later tests.
    HXHTTPRequest::setMaximumInflatedSize(limit);
}

TEST_F(HXHTTPRequestTest, ARedirectToAnotherSchemeIsNeverAskedOfTheSameServer) {
    server_.reply("/from", HttpReply::redirect(302, "file:///etc/passwd"));
    HXHTTPRequest* request = make("/from");
    run(request);
    // A Location with another scheme is not followed: the 302 itself stays the answer.
    EXPECT_EQ(302, request->responseStatusCode()) << "a location that leads nowhere is not followed";
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/from");
}

TEST_F(HXHTTPRequestTest, AChunkedBodyEndsAfterItsTrailerFields) {
    // "OK" is split into chunks by inChunks(2), and trailer fields follow the last chunk.
    HttpReply reply = HttpReply::withStatus(200, "OK").inChunks(2);
    reply.trailers = {{"X-Checksum", "1234"}, {"X-Other", "x"}};
    server_.reply("/trailer", reply);
    HXHTTPRequest* request = make("/trailer");
    run(request);
    EXPECT_EQ("finished", recorder_.outcome());
    // Only the chunk data forms the body; trailers add nothing to it and the request still
    // finishes.
    EXPECT_EQ("OK", request->responseData());
    EXPECT_EQ(200, request->responseStatusCode());
}

TEST_F(HXHTTPRequestTest, ABodyOfManyNetworkReadsArrivesWholeAndInOrder) {
    // Taken partly from the stream's buffer and partly straight as it arrives: no byte lost,
    // doubled or moved.
    std::string body(3 << 20, '\0');
    // Each byte depends on its position, so a lost, doubled or moved block changes the sequence
    // rather than repeating it.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 7 + i / 4093) & 0xff);
    server_.reply("/plain", HttpReply::withStatus(200, body));
    server_.reply("/chunked", HttpReply::withStatus(200, body).inChunks());
    for (const char* path : {"/plain", "/chunked"}) {
        Recorder recorder;
        HXHTTPRequest* request = make(server_.url(path), recorder);
        // The server copies the body a few times before its first byte, which takes seconds under
        // the thread checker on a busy machine: only a silence as long as the test's wait fails it.
        request->setTimeOutSeconds(60);
        request->startAsynchronous();
        runUntilEnded(recorder);
        EXPECT_EQ("finished", recorder.outcome()) << path;
        // EXPECT_TRUE on == keeps a failure from printing both 3 MB strings.
        EXPECT_TRUE(request->rawResponseData() == body) << path;
        // Counts bytes read from the wire, the same as the body length here.
        EXPECT_EQ(body.size(), request->totalBytesRead()) << path;
    }
}

TEST_F(HXHTTPRequestTest, ABodyKeptInMemoryFailsOnceItPassesTheLimit) {
    const std::string body(50000, 'l');
    server_.reply("/plain", HttpReply::withStatus(200, body));
    server_.reply("/chunked", HttpReply::withStatus(200, body).inChunks());
    const std::size_t limit = HXHTTPRequest::maximumInflatedSize();
    // The limit also bounds uncompressed bodies kept in memory: at 49999, the 50000-byte body
    // fails with code 1 whether sent with a length or chunked.
    HXHTTPRequest::setMaximumInflatedSize(body.size() - 1);
    for (const char* path : {"/plain", "/chunked"}) {
        Recorder recorder;
        HXHTTPRequest* request = runOn(server_.url(path), recorder);
        EXPECT_EQ("failed 1", recorder.outcome()) << path;
        ASSERT_TRUE(request->error()) << path;
        EXPECT_NE(std::string::npos, request->error()->text().find("larger than"))
            << request->error()->text();
        // Nothing received is kept after the failure.
        EXPECT_TRUE(request->rawResponseData().empty()) << path;
    }
    // At exactly the body size the request succeeds, so the limit is inclusive.
    HXHTTPRequest::setMaximumInflatedSize(body.size());
    HXHTTPRequest* exact = make("/plain");
    run(exact);
    EXPECT_EQ(body, exact->responseData());
    HXHTTPRequest::setMaximumInflatedSize(limit);
}

TEST_F(HXHTTPRequestTest, BrokenAnswersFailWithAConnectionError) {
    HttpReply cut = HttpReply::withStatus(200, "0123456789");
    // The head promises 10 bytes, then the server closes the connection.
    cut.closeAfterHead = true;
    HttpReply dropped = HttpReply::withStatus(200);
    dropped.drop = HttpReply::Always;
    // All three cases, a short body, no answer and a CRLF inside a header name, fail the same way:
    // code 1 with the same text.
    const NamedReply cases[] = {
        {"body shorter than its length", cut},
        {"never answered", dropped},
        {"unreadable head", HttpReply::withStatus(200).header("Broken\r\nline", "x")},
    };
    for (const NamedReply& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        server.reply("/b", c.reply);
        Recorder recorder;
        HXHTTPRequest* request = runOn(server.url("/b"), recorder);
        ASSERT_TRUE(request->error());
        EXPECT_EQ(1, request->error()->code());
        EXPECT_EQ("A connection failure occurred", request->error()->text());
    }
}

TEST_F(HXHTTPRequestTest, ALostConnectionIsRetriedOnceOnANewOne) {
    HttpReply dropped = HttpReply::withStatus(200);
    dropped.drop = HttpReply::Always;
    server_.reply("/gone", dropped);
    HXHTTPRequest* request = make("/gone");
    run(request);
    // A dropped connection is retried once: two "started", two accepted connections, then code 1.
    EXPECT_EQ((std::vector<std::string>{"started", "started", "failed 1"}), recorder_.events);
    EXPECT_EQ(2, server_.acceptCount());
    EXPECT_EQ(1, request->retryCount());

    // A kept connection the server drops at the next request: that request still gets its answer.
    LoopbackServer fickle;
    HttpReply once = HttpReply::withStatus(200, "fresh");
    // The first request on a new connection is answered; a request on a reused one is dropped,
    // then retried on a new connection and answered, hence 2 accepts for 2 requests.
    once.drop = HttpReply::OnReusedConnection;
    fickle.reply("/f", once);
    for (int i = 0; i < 2; ++i) {
        Recorder recorder;
        HXHTTPRequest* again = runOn(fickle.url("/f"), recorder);
        EXPECT_EQ("fresh", again->responseString());
    }
    EXPECT_EQ(2, fickle.acceptCount());
}

TEST_F(HXHTTPRequestTest, SilenceTimesOutAfterRetriesEachOnItsOwnConnection) {
    server_.reply("/silent", answerAfter(30));
    HXHTTPRequest* request = make("/silent");
    // Half a second of silence with two retries gives three attempts, each on a new connection: 3
    // accepts, 3 "started" and retryCount 2, ending with code 2.
    request->setTimeOutSeconds(0.5);
    request->setNumberOfTimesToRetryOnTimeout(2);
    run(request);
    EXPECT_EQ("failed 2", recorder_.outcome());
    EXPECT_EQ("The request timed out", request->error()->text());
    EXPECT_EQ(2, request->retryCount());
    EXPECT_EQ(3, server_.acceptCount());
    EXPECT_EQ(3, recorder_.count("started"));
}

TEST_F(HXHTTPRequestTest, ATimeOutOfZeroNeverFires) {
    server_.reply("/slow", answerAfter(1, "worth the wait"));
    HXHTTPRequest* request = make("/slow");
    // Zero turns the timeout off, so the 1-second delay is simply waited out.
    request->setTimeOutSeconds(0);
    run(request);
    EXPECT_EQ("worth the wait", request->responseString());
}

TEST_F(HXHTTPRequestTest, CancelReportsCodeFourOnce) {
    server_.reply("/slow", answerAfter(30));
    HXHTTPRequest* request = make("/slow");
    request->startAsynchronous();
    // Nothing else wakes the main loop while the server holds the request.
    auto poll = RunLoop::main().scheduleTimer(0.01, true, [](platform::Timer&) {});
    // Waits until the server holds the request, so the cancel hits a request in flight.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !server_.requests().empty(); }, 60));
    request->cancel();
    // The second cancel must add no second report.
    request->cancel();
    RunLoop::main().runFor(0.6);  // status ticks of the network thread see nothing to do
    poll->invalidate();
    EXPECT_EQ((std::vector<std::string>{"started", "failed 4"}), recorder_.events);
    EXPECT_EQ("The request was cancelled", request->error()->text());
    EXPECT_TRUE(request->isCancelled());
}

TEST_F(HXHTTPRequestTest, AReportFindsTheDelegateAsItIsWhenItRuns) {
    server_.reply("/quick", HttpReply::withStatus(200));
    HXHTTPRequest* request = make("/quick");
    // Started off the main thread, it runs on the network thread, whose reports wait for the main loop.
    std::thread([request] { request->startAsynchronous(); }).join();
    // waitUntil polls without running the main loop, so the queued reports stay unsent.
    ASSERT_TRUE(testsupport::waitUntil([&] { return request->isFinished(); }));
    request->setDelegate(nullptr);  // the reports are queued on the main loop by now
    RunLoop::main().runFor(0.1);
    EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(HXHTTPRequestTest, TheSharedQueueRunsFourAtOnce) {
    // Shared with the server's threads, which may outlive a failed test's body.
    struct Counts {
        // Shared through a shared_ptr so the server's handler threads can still use it after the
        // test body returns.
        std::atomic<int> inFlight = 0;
        std::atomic<int> most = 0;
        std::atomic<bool> released = false;
    };
    auto counts = std::make_shared<Counts>();
    // Each request counts itself in flight and raises most to the highest count seen.
    server_.route("/busy", [counts](const HttpRequest&) {
        const int now = ++counts->inFlight;
        int seen = counts->most;
        // compare_exchange_weak reloads seen when it fails, so the loop ends once most is at least
        // now.
        while (now > seen && !counts->most.compare_exchange_weak(seen, now)) {
        }
        testsupport::waitUntil([&] { return counts->released.load(); });  // held until the test has looked
        --counts->inFlight;
        return HttpReply::withStatus(200);
    });
    std::vector<Recorder> recorders(6);
    // Six requests; the queue lets four run at once.
    for (Recorder& recorder : recorders) make(server_.url("/busy"), recorder)->startAsynchronous();
    // Nothing else wakes the main loop while the server holds the requests.
    auto poll = RunLoop::main().scheduleTimer(0.01, true, [](platform::Timer&) {});
    // The result is kept rather than asserted so the timer is stopped and the server released even
    // when it fails.
    const bool fourArrived = RunLoop::main().runUntil([&] { return counts->inFlight >= 4; }, 60);
    poll->invalidate();
    // With four held at the server, the other two wait in the queue rather than on the wire.
    const std::vector<platform::Ref<platform::Operation>> queued = HXHTTPRequest::sharedQueue().operations();
    // Operations still queued are not executing, so exactly four should count here.
    const auto executing =
        std::count_if(queued.begin(), queued.end(), [](const auto& op) { return op->isExecuting(); });
    // Released before any ASSERT so the held handlers always return.
    counts->released = true;
    ASSERT_TRUE(fourArrived);
    EXPECT_EQ(4, executing);
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            return std::all_of(recorders.begin(), recorders.end(), [](const Recorder& r) { return r.ended; });
        },
        60));
    // No more than four ever reached the server together.
    EXPECT_EQ(4, counts->most.load());
    EXPECT_EQ(4, HXHTTPRequest::sharedQueue().maxConcurrentOperationCount());
}

TEST_F(HXHTTPRequestTest, ASynchronousRequestRunsNothingElseOfItsLoop) {
    server_.reply("/sync", HttpReply::withStatus(200, "in step"));
    bool timerFired = false;
    bool taskRan = false;
    // A zero-delay timer and a performed task are both pending on the main loop before the
    // synchronous start.
    auto timer = RunLoop::main().scheduleTimer(0, false, [&](platform::Timer&) { timerFired = true; });
    RunLoop::main().perform([&] { taskRan = true; });
    HXHTTPRequest* request = make("/sync");
    request->startSynchronous();
    EXPECT_TRUE(request->complete());
    EXPECT_EQ("in step", request->responseString());
    EXPECT_EQ((std::vector<std::string>{"started", "headers", "finished"}), recorder_.events);
    // startSynchronous ran neither of them while it waited for the answer.
    EXPECT_FALSE(timerFired);
    EXPECT_FALSE(taskRan);
    // One turn of the loop runs both.
    RunLoop::main().runOnce();
    EXPECT_TRUE(timerFired);
    EXPECT_TRUE(taskRan);
}

TEST_F(HXHTTPRequestTest, AnUnknownAuthorityFailsWithTheSSLTextUnlessTheChainIsNotChecked) {
    // The server's certificate comes from a test authority the client does not trust.
    testsupport::TestCertificateAuthority authority;
    LoopbackServer secure(authority);
    secure.reply("/s", HttpReply::withStatus(200, "secret"));

    HXHTTPRequest* checked = make(secure.url("/s"), recorder_);
    run(checked);
    ASSERT_TRUE(checked->error());
    EXPECT_EQ(1, checked->error()->code());
    // Code 1 with the SSL text appended to the usual connection failure text.
    EXPECT_EQ("A connection failure occurred: SSL problem (possibly a bad/expired/self-signed certificate)",
              checked->error()->text());

    Recorder recorder;
    HXHTTPRequest* unchecked = make(secure.url("/s"), recorder);
    // Turning validation off skips the chain check, so the same server answers.
    unchecked->setValidatesSecureCertificate(false);
    unchecked->startAsynchronous();
    runUntilEnded(recorder);
    EXPECT_EQ("secret", unchecked->responseString());
}

}  // namespace
}  // namespace quillet
