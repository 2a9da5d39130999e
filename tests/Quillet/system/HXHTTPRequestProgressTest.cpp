/*
 * Tests HXHTTPRequest progress reports, bandwidth throttling through the shared
 * HXBandwidthThrottle, reports that are held back for the main loop, and the MIME type class
 * service, against a LoopbackServer. The fixture makes requests that report to an EndWatcher,
 * keeps a Ref to each, and runs each one until the watcher hears it end. Its destructor detaches
 * and cancels those requests and resets the shared throttle's WWAN flag and clock and the shared
 * reachability provider, so that one test's settings do not carry into the next. ProgressTally
 * totals what a progress delegate hears so that sizes can be compared with bytes moved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXBandwidthThrottle.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "Quillet/system/HTTP/HXHTTPRequest/HXInputStream.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SystemClock.h"
#include "tests/Quillet/system/FakeReachabilityProvider.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace quillet {
namespace {

using platform::RunLoop;
using testsupport::HttpReply;
using testsupport::LoopbackServer;

/// Adds up what a progress receiver hears.
class ProgressTally : public HXProgressDelegate {
public:
    // last starts at -1 so a test can tell that no progress call ever came.
    void setProgress(float progress) override { last = progress; }
    void requestDidReceiveBytes(HXHTTPRequest*, std::int64_t bytes) override { moved += bytes; }
    void requestDidSendBytes(HXHTTPRequest*, std::int64_t bytes) override { moved += bytes; }
    // Both size increments add to the same total; each tally is attached to one side only, so the
    // two directions never mix.
    void requestIncrementDownloadSizeBy(HXHTTPRequest*, std::int64_t bytes) override { size += bytes; }
    void requestIncrementUploadSizeBy(HXHTTPRequest*, std::int64_t bytes) override { size += bytes; }

    float last = -1;
    std::int64_t moved = 0;
    std::int64_t size = 0;
};

/// Hears how a request ends.
class EndWatcher : public HXHTTPRequestDelegate {
public:
    void requestStarted(HXHTTPRequest*) override { ++reports; }
    void requestFinished(HXHTTPRequest*) override { end(0); }
    void requestFailed(HXHTTPRequest* request) override { end(static_cast<int>(request->error()->code())); }

    bool ended = false;
    // -1 until the request ends; otherwise the request's error code, or 0 on success.
    int code = -1;  // 0: finished
    // Counts starts and ends alike, so 0 proves the delegate heard nothing at all.
    int reports = 0;

private:
    void end(int result) {
        ++reports;
        ended = true;
        code = result;
    }
};

class HXHTTPRequestProgressTest : public ::testing::Test {
protected:
    ~HXHTTPRequestProgressTest() override {
        for (const auto& request : made_) {
            // The delegate is cleared first so that the cancellation itself is not reported to
            // watcher_.
            request->setDelegate(nullptr);
            request->cancel();
        }
        HXBandwidthThrottle::shared().setShouldThrottleBandwidthForWWAN(false);
        HXBandwidthThrottle::shared().setClock(platform::SystemClock::shared());
        platform::net::ReachabilityProvider::setShared(nullptr);
    }

    HXHTTPRequest* make(const std::string& path) {
        HXHTTPRequest* request = HXHTTPRequest::requestWithURL(server_.url(path));
        request->setDelegate(&watcher_);
        request->setUseCookiePersistence(false);
        made_.emplace_back(request);
        return request;
    }
    void run(HXHTTPRequest* request) {
        request->startAsynchronous();
        // Pumps the main run loop, where the request's delegate calls are delivered, for at most
        // 60 seconds.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return watcher_.ended; }, 60));
    }

    platform::AutoreleasePool pool_;
    LoopbackServer server_;
    EndWatcher watcher_;
    std::vector<platform::Ref<HXHTTPRequest>> made_;
};

TEST_F(HXHTTPRequestProgressTest, ProgressSumsReachTheTotalsBothWays) {
    // Large enough that each side arrives in many chunks, so the sums are built from many
    // increments rather than one.
    const std::string download(200000, 'd');
    const std::string upload(300000, 'u');
    server_.reply("/transfer", HttpReply::withStatus(200, download));
    ProgressTally received;
    ProgressTally sent;
    HXHTTPRequest* request = make("/transfer");
    request->setDownloadProgressDelegate(&received);
    request->setUploadProgressDelegate(&sent);
    request->appendPostData(upload);
    run(request);
    ASSERT_EQ(0, watcher_.code);
    EXPECT_EQ(upload, server_.requests().back().body);
    EXPECT_EQ(static_cast<std::int64_t>(download.size()), received.size);
    EXPECT_EQ(received.size, received.moved);
    EXPECT_EQ(1.0f, received.last);
    // Bytes that sat in the send buffer at the first look count on neither side.
    EXPECT_GT(sent.size, 0);
    EXPECT_EQ(sent.size, sent.moved);
    EXPECT_EQ(1.0f, sent.last);
}

TEST_F(HXHTTPRequestProgressTest, ThrottledTransfersStillCarryEveryByte) {
    std::string download(24000, ' ');
    std::string upload(12000, ' ');
    for (std::size_t i = 0; i < download.size(); ++i) download[i] = static_cast<char>('a' + i % 26);
    for (std::size_t i = 0; i < upload.size(); ++i) upload[i] = static_cast<char>('A' + i % 26);
    server_.reply("/slow", HttpReply::withStatus(200, download));
    // The throttle's seconds pass on a clock of the test's, a quarter of one every 20 ms. It starts
    // past the measuring second that traffic of earlier tests is counted in.
    auto clock = std::make_shared<platform::ManualClock>(platform::SystemClock::shared()->now() + 2);
    HXBandwidthThrottle::shared().setClock(clock);
    // At 0.25 throttle seconds per 20 ms, a real second is 12.5 throttle seconds. The 36000 bytes
    // in total at 10000 per second need about 3.6 throttle seconds, roughly 0.3 s of real time.
    auto ticks = RunLoop::main().scheduleTimer(0.02, true, [&](platform::Timer&) { clock->advance(0.25); });
    // Starts measuring on the new clock before the limit is set.
    HXBandwidthThrottle::shared().measureBandwidthUsage();
    HXBandwidthThrottle::shared().setMaxBandwidthPerSecond(10000);
    ASSERT_TRUE(HXBandwidthThrottle::shared().isBandwidthThrottled());
    HXHTTPRequest* request = make("/slow");
    request->appendPostData(upload);
    run(request);
    ticks->invalidate();
    // A limit of 0 turns throttling off, so later tests run at full speed.
    HXBandwidthThrottle::shared().setMaxBandwidthPerSecond(0);
    ASSERT_EQ(0, watcher_.code);
    EXPECT_EQ(upload, server_.requests().back().body);
    EXPECT_EQ(download, request->responseData());
    EXPECT_FALSE(HXHTTPRequest::isNetworkInUse());
}

TEST_F(HXHTTPRequestProgressTest, ACellularLimitOfZeroDoesNotHoldARequestBack) {
    auto fake = std::make_shared<testsupport::FakeReachabilityProvider>();
    // Reports the any-address as reachable over WWAN, so that the WWAN flag alone makes the
    // throttle active.
    fake->set("0.0.0.0", platform::net::kReachabilityReachable | platform::net::kReachabilityIsWWAN);
    platform::net::ReachabilityProvider::setShared(fake);
    HXBandwidthThrottle::shared().setShouldThrottleBandwidthForWWAN(true);
    ASSERT_TRUE(HXBandwidthThrottle::shared().isBandwidthThrottled());
    HXBandwidthThrottle::shared().setMaxBandwidthPerSecond(0);
    server_.reply("/cellular", HttpReply::withStatus(200, std::string(5000, 'c')));
    HXHTTPRequest* request = make("/cellular");
    request->appendPostData(std::string(5000, 'p'));
    run(request);
    EXPECT_EQ(0, watcher_.code);
    EXPECT_EQ(5000u, server_.requests().back().body.size());
}

TEST_F(HXHTTPRequestProgressTest, ABodyReadTakesOneByteOnceTheSecondsBudgetIsSpent) {
    auto clock = std::make_shared<platform::ManualClock>(100);
    HXBandwidthThrottle& throttle = HXBandwidthThrottle::shared();
    throttle.setClock(clock);
    throttle.setMaxBandwidthPerSecond(1000);
    throttle.measureBandwidthUsage();
    // Adds whatever is missing to bring this second's usage to exactly 1200, above the 1000
    // budget, whatever earlier traffic counted.
    throttle.incrementBandwidthUsedInLastSecond(1200 - throttle.bandwidthUsedInLastSecond());
    // The request is never started; it only gives the stream a request to belong to.
    auto body = HXInputStream::inputStreamWithData("abcdef", make("/unsent"));
    char buffer[100];
    ASSERT_EQ(1, body->read(buffer, sizeof buffer));
    EXPECT_EQ('a', buffer[0]);
    EXPECT_EQ(1201u, throttle.bandwidthUsedInLastSecond());  // what was asked for counts
    throttle.setMaxBandwidthPerSecond(0);
    ASSERT_EQ(5, body->read(buffer, sizeof buffer));
    EXPECT_EQ("bcdef", std::string(buffer, 5));
    // The unthrottled read counts the 100-byte buffer it asked for, not the 5 bytes it got: 1201 +
    // 100 = 1301.
    EXPECT_EQ(1301u, throttle.bandwidthUsedInLastSecond());
}

TEST_F(HXHTTPRequestProgressTest, ReceiversClearedBeforeTheirReportsRunAreNotCalled) {
    server_.reply("/quick", HttpReply::withStatus(200, "body"));
    ProgressTally tally;
    HXHTTPRequest* request = make("/quick");
    request->setDownloadProgressDelegate(&tally);
    // Started off the main thread, it runs on the network thread, whose reports wait for the main loop.
    std::thread([request] { request->startAsynchronous(); }).join();
    ASSERT_TRUE(testsupport::waitUntil([&] { return request->isFinished(); }));
    // Every report is waiting on the main loop by now.
    request->setDelegate(nullptr);
    request->setDownloadProgressDelegate(nullptr);
    RunLoop::main().runFor(0.1);
    // Clearing the receivers after the reports were queued but before the loop ran them means none
    // of them reaches either object.
    EXPECT_EQ(0, watcher_.reports);
    EXPECT_EQ(-1, tally.last);
    EXPECT_EQ(0, tally.size);
}

TEST(HXHTTPRequestClassServices, MimeTypesComeFromTheFileNameOfAnExistingFile) {
    testsupport::TempFolder folder;
    // The extension is matched regardless of case, and an unknown extension or a name with none
    // falls back to octet-stream.
    EXPECT_EQ("image/png", HXHTTPRequest::mimeTypeForFileAtPath(folder.writeText("picture.PNG", "x")));
    EXPECT_EQ("application/octet-stream",
              HXHTTPRequest::mimeTypeForFileAtPath(folder.writeText("data.nosuchextension", "x")));
    EXPECT_EQ("application/octet-stream",
              HXHTTPRequest::mimeTypeForFileAtPath(folder.writeText("README", "x")));
    // A path with no file behind it gives no type at all, even with a known extension.
    EXPECT_EQ(std::nullopt, HXHTTPRequest::mimeTypeForFileAtPath((folder.path() / "missing.png").string()));
}

}  // namespace
}  // namespace quillet
