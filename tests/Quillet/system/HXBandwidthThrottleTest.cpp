/*
 * Tests the bandwidth throttle against a manual clock, so a measuring second closes only when the
 * test moves the clock and calls measureBandwidthUsage. The fixture measures once when it is
 * built, so the first second runs from 0 to 1. spendSecond charges bytes to the current second and
 * then closes it. The cellular test installs the fake reachability provider as the shared one and
 * changes the path's flags. It runs the main loop once so the queued change reaches the throttle,
 * and clears the shared provider at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Quillet/system/HTTP/HXHTTPRequest/HXBandwidthThrottle.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "tests/Quillet/system/FakeReachabilityProvider.h"

namespace quillet {
namespace {

using namespace platform::net;

/// A throttle on a manual clock whose first measuring second runs from 0 to 1.
class HXBandwidthThrottleTest : public ::testing::Test {
protected:
    HXBandwidthThrottleTest() { throttle_.measureBandwidthUsage(); }

    /// Closes the current measuring second after `bytes` were used in it.
    void spendSecond(unsigned long bytes) {
        throttle_.incrementBandwidthUsedInLastSecond(bytes);
        clock_->advance(1);
        throttle_.measureBandwidthUsage();
    }

    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>();
    HXBandwidthThrottle throttle_{clock_};
};

TEST_F(HXBandwidthThrottleTest, UploadReadsTakeAQuarterOfTheLimitUpToWhatIsLeftOfTheSecond) {
    struct Case {
        unsigned long used;
        unsigned long readLength;
    };
    // With a limit of 1000, a read may take a quarter of it (250), but no more than the second has
    // left: 900 used leaves 100, and 1000 or 1200 used leaves 0.
    for (const Case c : {Case{0, 250}, Case{900, 100}, Case{1000, 0}, Case{1200, 0}}) {
        SCOPED_TRACE(c.used);
        HXBandwidthThrottle throttle(clock_);
        throttle.setMaxBandwidthPerSecond(1000);
        throttle.measureBandwidthUsage();
        throttle.incrementBandwidthUsedInLastSecond(c.used);
        EXPECT_EQ(c.readLength, throttle.maxUploadReadLength());
        // A spent budget rests throttled streams until the second ends.
        EXPECT_EQ(c.readLength == 0 ? std::optional<double>(1.0) : std::nullopt,
                  throttle.throttleWakeUpTime());
    }
}

TEST_F(HXBandwidthThrottleTest, DownloadReadsShrinkWithTheBudgetButNeverBelowOneByte) {
    EXPECT_EQ(16384u, throttle_.maxDownloadReadLength(16384));  // no limit
    throttle_.setMaxBandwidthPerSecond(1000);
    // A quarter of 1000 is 250, below the 16384 asked for; a request of 100 is smaller than that,
    // so it stands.
    EXPECT_EQ(250u, throttle_.maxDownloadReadLength(16384));
    EXPECT_EQ(100u, throttle_.maxDownloadReadLength(100));
    throttle_.incrementBandwidthUsedInLastSecond(998);
    // Only 2 of the 1000 remain, and 1 is expected. After 1498 are used below, the read is still 1
    // and not 0.
    EXPECT_EQ(1u, throttle_.maxDownloadReadLength(16384));
    throttle_.incrementBandwidthUsedInLastSecond(500);
    EXPECT_EQ(1u, throttle_.maxDownloadReadLength(16384));
}

TEST_F(HXBandwidthThrottleTest, OverspendingRestsStreamsBeyondTheSecondByTheExcess) {
    throttle_.setMaxBandwidthPerSecond(1000);
    // Using 1500 against a limit of 1000 overspends by 500, so streams rest until 1.5, half a
    // second past the end of the second at 1.
    throttle_.incrementBandwidthUsedInLastSecond(1500);
    clock_->set(0.5);
    EXPECT_FALSE(throttle_.readStreamShouldBeScheduled(true));
    EXPECT_EQ(1.5, throttle_.throttleWakeUpTime());
    clock_->set(1.4);
    EXPECT_FALSE(throttle_.readStreamShouldBeScheduled(false));
    clock_->set(1.5);
    // Scheduling resumes exactly at the wake-up time.
    EXPECT_TRUE(throttle_.readStreamShouldBeScheduled(false));
    // Without a limit every stream runs, whatever the wake-up time says.
    throttle_.incrementBandwidthUsedInLastSecond(5000);
    throttle_.measureBandwidthUsage();
    throttle_.setMaxBandwidthPerSecond(0);
    EXPECT_TRUE(throttle_.readStreamShouldBeScheduled(false));
}

TEST_F(HXBandwidthThrottleTest, TheAverageCoversTheLatestSecondsAndAnIdleSecondClearsIt) {
    // The opening second closed at 0, so after these two seconds the totals are 0, 100 and 300,
    // and their mean 400 / 3 truncates to 133.
    spendSecond(100);
    spendSecond(300);
    EXPECT_EQ(133u, throttle_.averageBandwidthUsedPerSecond());  // with the opening second's 0
    for (int second = 0; second < 6; ++second) spendSecond(1000);
    EXPECT_EQ(1000u, throttle_.averageBandwidthUsedPerSecond());  // the first two fell out
    // A second with nothing used sets the average to 0 outright, rather than averaging a 0 in with
    // the 1000s.
    spendSecond(0);
    EXPECT_EQ(0u, throttle_.averageBandwidthUsedPerSecond());
    // Seconds that passed unmeasured drop as many old totals.
    spendSecond(600);
    spendSecond(600);
    throttle_.incrementBandwidthUsedInLastSecond(300);
    // Three seconds pass before one measurement. The expected 450 is the mean of 600 and 300, so
    // the 300 is closed into the history and two older totals drop out.
    clock_->advance(3);
    throttle_.measureBandwidthUsage();
    EXPECT_EQ(450u, throttle_.averageBandwidthUsedPerSecond());  // 600 and 300
    // The new second starts empty.
    EXPECT_EQ(0u, throttle_.bandwidthUsedInLastSecond());
}

TEST_F(HXBandwidthThrottleTest, TheCellularLimitAppliesOnlyOnTheCellularPathAndNeverAsZero) {
    platform::AutoreleasePool pool;
    auto fake = std::make_shared<testsupport::FakeReachabilityProvider>();
    ReachabilityProvider::setShared(fake);
    const std::string internet = "0.0.0.0";
    fake->set(internet, kReachabilityReachable);

    // Switching the cellular limit on sets the maximum to the WWAN constant, but nothing is
    // throttled while the path is not cellular.
    throttle_.setShouldThrottleBandwidthForWWAN(true);
    EXPECT_EQ(HXBandwidthThrottle::kWWANBandwidthLimit, throttle_.maxBandwidthPerSecond());
    EXPECT_FALSE(throttle_.isBandwidthThrottled());

    fake->set(internet, kReachabilityReachable | kReachabilityIsWWAN);
    // The fake only queues its announcement, and one pass of the main loop delivers it.
    platform::RunLoop::main().runOnce();
    EXPECT_TRUE(throttle_.isBandwidthThrottled());

    // A limit of 0 means no throttling, or a throttled stream would rest for ever.
    throttle_.setMaxBandwidthPerSecond(0);
    EXPECT_FALSE(throttle_.isBandwidthThrottled());
    EXPECT_TRUE(throttle_.readStreamShouldBeScheduled(false));

    throttle_.setShouldThrottleBandwidthForWWAN(false);
    // With the cellular switch off, an explicit limit of 100 throttles on any path.
    throttle_.setMaxBandwidthPerSecond(100);
    fake->set(internet, kReachabilityReachable);
    platform::RunLoop::main().runOnce();
    EXPECT_TRUE(throttle_.isBandwidthThrottled());  // everywhere now
    // Clears the shared provider, so later tests do not find the fake installed.
    ReachabilityProvider::setShared(nullptr);
}

}  // namespace
}  // namespace quillet
