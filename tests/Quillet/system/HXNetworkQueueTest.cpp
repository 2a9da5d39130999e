/*
 * Tests HXNetworkQueue against a loopback HTTP server. The fixture sets a QueueLog as the queue's
 * delegate and a ProgressShare as its download progress receiver. Each test adds requests, calls
 * go(), and runs the main loop until queueFinished is logged. The server's record of methods and
 * paths shows what was sent. The log and the queue's byte counters show what the queue reported.
 * The cases cover progress with and without HEAD requests for sizes, one failure cancelling a
 * batch, refusing objects that are not requests, copies of a queue, and a queue that is gone
 * before a request's reports arrive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkQueue.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/Expect.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/WaitUntil.h"

namespace quillet {
namespace {

using testsupport::HttpReply;
using testsupport::LoopbackServer;

/// Writes down what a queue tells its delegate.
class QueueLog : public HXNetworkQueueDelegate {
public:
    void requestFinished(HXHTTPRequest* request) override {
        // Records the path, so a test can tell which request finished.
        events.push_back("finished " + request->url().path());
    }
    void requestFailed(HXHTTPRequest* request) override {
        // Records only the error code; the tests compare these codes as plain numbers.
        events.push_back("failed " + std::to_string(request->error()->code()));
    }
    void requestReceivedResponseHeaders(HXHTTPRequest*) override { events.push_back("headers"); }
    // runBatch waits on batchesEnded, and tests check it stays 1 so that a batch ends exactly
    // once.
    void queueFinished(HXNetworkQueue*) override {
        events.push_back("queue finished");
        ++batchesEnded;
    }

    std::vector<std::string> events;
    int batchesEnded = 0;
};

/// The last share a receiver was told.
class ProgressShare : public HXProgressDelegate {
public:
    void setProgress(float progress) override { last = progress; }
    // Starts at -1 so a test can tell whether progress was ever set; the first test sees 0 right
    // after requests are added.
    float last = -1;
};

/// A thing a queue could run that is no request.
class OtherOperation : public platform::Operation {
public:
    PF_NO_FACTORY(OtherOperation, node);
    // Finishes at once; it exists only so addOperation has a non-request to refuse.
    void start() override { setFinished(); }
};

class HXNetworkQueueTest : public ::testing::Test {
protected:
    // The selectors are set before any request is added, so every request's reports reach log_ and
    // downloaded_.
    HXNetworkQueueTest() {
        queue_->setDelegate(&log_);
        queue_->setRequestDidFinishSelector(&HXHTTPRequestDelegate::requestFinished);
        queue_->setRequestDidFailSelector(&HXHTTPRequestDelegate::requestFailed);
        queue_->setQueueDidFinishSelector(&HXNetworkQueueDelegate::queueFinished);
        queue_->setDownloadProgressDelegate(&downloaded_);
    }
    // Resets the queue before the fixture's members go, including the log and progress receiver
    // the queue points at.
    ~HXNetworkQueueTest() override { queue_->reset(); }

    // Cookie persistence is off for each added request. A new queue waits for go(), so adding
    // sends nothing; the first test checks this.
    HXHTTPRequest* add(const std::string& url) {
        HXHTTPRequest* request = HXHTTPRequest::requestWithURL(url);
        request->setUseCookiePersistence(false);
        queue_->addOperation(request);
        return request;
    }
    void runBatch() {
        // Fails the test if queueFinished is not told within 60 seconds. The extra 0.1 seconds
        // gives a late second queueFinished or stray report a chance to show in the log.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return log_.batchesEnded > 0; }, 60));
        platform::RunLoop::main().runFor(0.1);  // anything more would be told by now
    }
    std::vector<std::string> methodsAndPaths() const {
        std::vector<std::string> seen;
        // Keeps the server's arrival order, so tests can compare the positions of HEAD and GET
        // requests.
        for (const auto& request : server_.requests()) seen.push_back(request.method + " " + request.path());
        return seen;
    }

    platform::AutoreleasePool pool_;
    LoopbackServer server_;
    QueueLog log_;
    ProgressShare downloaded_;
    // Declared last, so it is built after log_ and downloaded_, which the constructor hands to it.
    platform::Ref<HXNetworkQueue> queue_ = HXNetworkQueue::queue();
};

// Without accurate progress, each request counts as one byte whatever its size: three 1000-byte
// bodies give totals of 3, not 3000, for both download and upload.
TEST_F(HXNetworkQueueTest, WithoutAccurateProgressEachRequestCountsOnce) {
    for (const char* path : {"/a", "/b", "/c"}) {
        server_.reply(path, HttpReply::withStatus(200, std::string(1000, 'x')));
        add(server_.url(path));
    }
    EXPECT_EQ(0.0f, downloaded_.last);
    platform::RunLoop::main().runFor(0.2);
    // 0.2 seconds of loop time sends nothing, because the queue has not been started.
    EXPECT_TRUE(server_.requests().empty());  // nothing before go
    queue_->go();
    runBatch();
    EXPECT_EQ(3u, queue_->totalBytesToDownload());
    EXPECT_EQ(3u, queue_->totalBytesToUpload());
    EXPECT_EQ(3u, queue_->bytesDownloadedSoFar());
    EXPECT_EQ(1.0f, downloaded_.last);
    EXPECT_EQ(1, log_.batchesEnded);
    EXPECT_EQ(0, queue_->requestsCount());
    // rfind(..., 0) == 0 tests for the "GET " prefix, so no HEAD request was sent.
    for (const std::string& seen : methodsAndPaths()) EXPECT_EQ(0u, seen.rfind("GET ", 0)) << seen;
}

// With accurate progress, each request added before go() gets a HEAD request first, and the
// response sizes feed the totals.
TEST_F(HXNetworkQueueTest, AccurateProgressLearnsSizesByHEADRequestsSentFirst) {
    queue_->setShowAccurateProgress(true);
    server_.reply("/small", HttpReply::withStatus(200, std::string(1000, 's')));
    server_.reply("/large", HttpReply::withStatus(200, std::string(300000, 'l')));
    server_.reply("/late", HttpReply::withStatus(200, std::string(500, 'z')));
    add(server_.url("/small"));
    add(server_.url("/large"));
    queue_->go();
    // Added while the batch runs, so only its GET is sent: two HEAD plus three GET make the 5
    // requests checked below.
    add(server_.url("/late"));  // the batch runs: no HEAD request for it
    runBatch();
    const std::vector<std::string> seen = methodsAndPaths();
    const auto at = [&](const std::string& what) {
        return std::find(seen.begin(), seen.end(), what) - seen.begin();
    };
    EXPECT_LT(at("HEAD /small"), at("GET /small"));
    EXPECT_LT(at("HEAD /large"), at("GET /large"));
    EXPECT_EQ(5u, seen.size());
    // 1000 + 300000 + 500 = 301500, so the late request's size still enters the total through its
    // own response.
    EXPECT_EQ(301500u, queue_->totalBytesToDownload());
    EXPECT_EQ(301500u, queue_->bytesDownloadedSoFar());
    EXPECT_EQ(1.0f, downloaded_.last);
    EXPECT_EQ(1, log_.batchesEnded);  // HEAD requests are not counted
    EXPECT_EQ("queue finished", log_.events.back());
}

// With the HEAD request's connection dropped, the main request is reported failed with code 1. Its
// GET is never sent, and the HEAD request itself is not reported.
TEST_F(HXNetworkQueueTest, AFailedHEADRequestIsTheFailureOfItsRequest) {
    queue_->setShowAccurateProgress(true);
    server_.route("/headless", [](const testsupport::HttpRequest& request) {
        HttpReply reply = HttpReply::withStatus(200, "body");
        // Only HEAD requests are dropped, so a GET, if sent, would succeed and show in the log.
        if (request.method == "HEAD") reply.drop = HttpReply::Always;
        return reply;
    });
    add(server_.url("/headless"));
    queue_->go();
    runBatch();
    EXPECT_EQ((std::vector<std::string>{"failed 1", "queue finished"}), log_.events);
    for (const std::string& seen : methodsAndPaths()) EXPECT_EQ("HEAD /headless", seen);
}

// The refused connection fails first with code 1. Both 30-second requests are then cancelled and
// reported with code 4, long before their replies could arrive.
TEST_F(HXNetworkQueueTest, OneFailureCancelsTheRestOfTheBatch) {
    HttpReply slow = HttpReply::withStatus(200, "late");
    slow.delaySeconds = 30;
    server_.reply("/slow", slow);
    add(server_.url("/slow"));
    // closedPort() gives a port with no listener, so this connection is refused.
    add("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/refused");
    add(server_.url("/slow"));
    queue_->go();
    runBatch();
    EXPECT_EQ((std::vector<std::string>{"failed 1", "failed 4", "failed 4", "queue finished"}), log_.events);
    // After cancelling, the download total is back to 0.
    EXPECT_EQ(0u, queue_->totalBytesToDownload());  // cancelling zeroes the counts
}

// A non-request is refused with the named exception and message. A copy keeps the delegate and
// accurate progress but starts suspended.
TEST_F(HXNetworkQueueTest, OnlyRequestsJoinAndAQueueGoingAwayLetsThemGo) {
    auto other = platform::Ref<OtherOperation>::adopt(new OtherOperation());
    EXPECT_RAISES(queue_->addOperation(other.get()), "AttemptToAddInvalidRequest",
                  "Attempted to add an object that was not an HXHTTPRequest to an HXNetworkQueue");
    queue_->setShowAccurateProgress(true);
    platform::Ref<HXNetworkQueue> copy = queue_->copy();
    EXPECT_EQ(&log_, copy->delegate());
    EXPECT_TRUE(copy->isSuspended());
    HXHTTPRequest* request = HXHTTPRequest::requestWithURL(server_.url("/never"));
    copy->addOperation(request);
    // Two operations: the request plus the HEAD request added because accurate progress was
    // copied.
    EXPECT_EQ(2, copy->operationCount());  // with its HEAD request
    EXPECT_EQ(copy.get(), request->queue());
    // Neither the request nor its HEAD request is kept alive by the other once the queue goes.
    copy = nullptr;
    // Dropping the last reference to the copy clears the request's queue pointer.
    EXPECT_EQ(nullptr, request->queue());
    // The copy never went, so nothing reached the server.
    EXPECT_TRUE(server_.requests().empty());
}

// The queue is released while the request's final reports still wait on the main loop; running the
// loop afterwards must not tell the released queue.
TEST_F(HXNetworkQueueTest, AQueueGoneBeforeARequestsLastReportArrivesIsNotTold) {
    server_.reply("/one", HttpReply::withStatus(200, "1"));
    platform::Ref<HXHTTPRequest> request(HXHTTPRequest::requestWithURL(server_.url("/one")));
    request->setUseCookiePersistence(false);
    {
        // The inner pool ends with the block, so the queue is freed at the closing brace rather
        // than at the test's end.
        platform::AutoreleasePool inner;  // so that the queue goes with its last reference
        platform::Ref<HXNetworkQueue> doomed = HXNetworkQueue::queue();
        doomed->addOperation(request.get());
        // Let go off the main thread, the request runs on the network thread.
        std::thread([&doomed] { doomed->go(); }).join();
        // The request ends on the network thread; its reports wait for the main loop, not run here.
        ASSERT_TRUE(testsupport::waitUntil([&] { return request->isFinished(); }));
    }
    EXPECT_EQ(nullptr, request->queue());
    // Lets the waiting reports run now that the request has no queue.
    platform::RunLoop::main().runFor(0.1);
}

// A copy carries the upload receiver, the headers selector, the cancel-on-failure switch and
// userInfo, but none of the original's requests.
TEST_F(HXNetworkQueueTest, ACopyRunsItsOwnBatchWithEverySetting) {
    server_.reply("/one", HttpReply::withStatus(200, "1"));
    ProgressShare uploaded;
    queue_->setUploadProgressDelegate(&uploaded);
    queue_->setRequestDidReceiveResponseHeadersSelector(
        &HXHTTPRequestDelegate::requestReceivedResponseHeaders);
    queue_->setShouldCancelAllRequestsOnFailure(false);
    queue_->setUserInfo(platform::Value("batch"));
    platform::Ref<HXNetworkQueue> copy = queue_->copy();
    EXPECT_EQ(&uploaded, copy->uploadProgressDelegate());
    EXPECT_EQ(&downloaded_, copy->downloadProgressDelegate());
    EXPECT_FALSE(copy->shouldCancelAllRequestsOnFailure());
    EXPECT_EQ(platform::Value("batch"), copy->userInfo());
    EXPECT_EQ(0, copy->requestsCount());

    HXHTTPRequest* request = HXHTTPRequest::requestWithURL(server_.url("/one"));
    request->setUseCookiePersistence(false);
    copy->addOperation(request);
    // The request joins only the copy.
    EXPECT_EQ(0, queue_->requestsCount());
    copy->go();
    runBatch();
    // "headers" is logged only because the copy kept the headers selector; log_ is told because
    // the delegate was copied too.
    EXPECT_EQ((std::vector<std::string>{"headers", "finished /one", "queue finished"}), log_.events);
    EXPECT_EQ(1.0f, downloaded_.last);
}

}  // namespace
}  // namespace quillet
