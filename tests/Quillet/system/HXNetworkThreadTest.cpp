#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Quillet/system/HTTP/HXHTTPRequest/HXNetworkThread.h"
#include "platform/foundation/RunLoop.h"

namespace quillet {
namespace {

using platform::RunLoop;

TEST(HXNetworkThreadTest, ReportsReachTheMainThreadInOrderThoseOfOneNetworkPassTogether) {
    std::vector<std::string> told;  // touched on the main thread alone
    const auto tell = [&told](const char* report) { return [&told, report] { told.push_back(report); }; };
    HXNetworkThread::runOnMainThread(tell("at once"));
    HXNetworkThread::postToMainThread(tell("posted"));
    EXPECT_EQ((std::vector<std::string>{"at once"}), told);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return told.size() > 1; }, 60));

    // Run or posted from the network thread, a pass's reports keep their order.
    HXNetworkThread::loop().perform([&] {
        HXNetworkThread::runOnMainThread(tell("a"));
        HXNetworkThread::postToMainThread(tell("b"));
        HXNetworkThread::runOnMainThread(tell("c"));
    });
    // The first pass of the main loop that runs one of them runs them all.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return told.size() > 2; }, 60));
    EXPECT_EQ((std::vector<std::string>{"at once", "posted", "a", "b", "c"}), told);

    std::thread other([&] { HXNetworkThread::runOnMainThread(tell("from elsewhere")); });
    other.join();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return told.size() > 5; }, 60));
    EXPECT_EQ("from elsewhere", told.back());
}

}  // namespace
}  // namespace quillet
