/*
 * Drives DisplayLink on a RunLoop whose ManualClock starts at 100. The tests check how often the
 * callback fires for a given frame interval, how a link catches up after the loop runs late, and
 * that invalidating from inside the callback releases the link. link() builds a link that appends
 * each callback's timestamp to calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/app/DisplayLink.h"
#include "platform/foundation/ManualClock.h"

namespace platform {
namespace {

class DisplayLinkTest : public testing::Test {
protected:
    std::shared_ptr<DisplayLink> link(int frameInterval) {
        auto made =
            DisplayLink::displayLinkWithCallback([this](DisplayLink& l) { calls.push_back(l.timestamp()); });
        made->setFrameInterval(frameInterval);
        return made;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100);
    RunLoop loop{clock};
    std::vector<double> calls;
};

TEST_F(DisplayLinkTest, CallsBackOnEveryNthRefreshOfTheClock) {
    struct Case {
        int frameInterval;
        int expectedInterval;
        size_t callsPerSecond;
    };
    // Intervals below one are expected to read back as 1. At sixty refreshes a second, an interval
    // of 15 gives 60 / 15 = 4 calls.
    for (const Case& c : {Case{1, 1, 60}, Case{2, 2, 30}, Case{15, 15, 4}, Case{0, 1, 60}, Case{-3, 1, 60}}) {
        SCOPED_TRACE(c.frameInterval);
        calls.clear();
        auto l = link(c.frameInterval);
        EXPECT_EQ(c.expectedInterval, l->frameInterval());
        const double start = clock->now();
        l->addToRunLoop(loop);
        // Half a refresh more than a second: the last refresh is not lost to rounding.
        loop.runFor(1 + DisplayLink::kRefreshInterval / 2);
        l->invalidate();
        ASSERT_EQ(c.callsPerSecond, calls.size());
        // The first call is expected one full interval after the link is added, not at the moment
        // of adding.
        EXPECT_NEAR(start + c.expectedInterval * DisplayLink::kRefreshInterval, calls.front(), 1e-9);
    }
}

TEST_F(DisplayLinkTest, ALateLoopGetsOneCallThenKeepsTheRefreshGrid) {
    auto l = link(2);
    l->addToRunLoop(loop);
    // At sixty refreshes a second, 0.51 s is 30.6 refreshes, which is 15 whole two-refresh
    // periods.
    clock->advance(0.51);  // 15 periods missed
    loop.runOnce();
    ASSERT_EQ(1u, calls.size());
    // The late call is stamped with the actual wake time, not a time on the grid.
    EXPECT_DOUBLE_EQ(100.51, calls[0]);
    // The next refresh of the period grid, not one period after the late call.
    EXPECT_NEAR(100 + 16 * 2 * DisplayLink::kRefreshInterval, *l->nextWakeTime(), 1e-9);
}

TEST_F(DisplayLinkTest, InvalidatingFromTheCallbackStopsItAndLeavesTheLoop) {
    std::weak_ptr<DisplayLink> watched;
    {
        auto l = DisplayLink::displayLinkWithCallback([this](DisplayLink& self) {
            calls.push_back(self.timestamp());
            self.invalidate();
        });
        // The local l dies at the closing brace, so from then on only the loop keeps the link
        // alive.
        watched = l;
        l->addToRunLoop(loop);
    }
    loop.runFor(0.5);
    // Half a second would allow many calls, so a single call shows the invalidation took effect at
    // once.
    EXPECT_EQ(1u, calls.size());
    EXPECT_TRUE(watched.expired());  // the loop held the last reference and let go
}

}  // namespace
}  // namespace platform
