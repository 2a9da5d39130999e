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
    HXNetworkThread::runOnMainThread([&] { told.push_back("at once"); });
    EXPECT_EQ((std::vector<std::string>{"at once"}), told);

    HXNetworkThread::loop().perform([&] {
        for (const char* report : {"a", "b", "c"})
            HXNetworkThread::runOnMainThread([&told, report] { told.push_back(report); });
    });
    // The first pass of the main loop that runs one of them runs them all.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return told.size() > 1; }, 60));
    EXPECT_EQ((std::vector<std::string>{"at once", "a", "b", "c"}), told);

    std::thread other([&] { HXNetworkThread::runOnMainThread([&] { told.push_back("from elsewhere"); }); });
    other.join();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return told.size() > 4; }, 60));
    EXPECT_EQ("from elsewhere", told.back());
}

}  // namespace
}  // namespace quillet
