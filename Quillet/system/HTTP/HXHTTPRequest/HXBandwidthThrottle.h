#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Ref.h"

namespace quillet {

class Reachability;

/// The HTTP client's bandwidth meter and throttle, shared by every request: it counts the bytes
/// moved in each measuring second, keeps the mean of the latest seconds and, while a limit applies,
/// says how much one read may take and until when throttled read streams rest. The limit may apply
/// on the cellular network alone, followed through the internet connection's reachability.
/// Threads: safe from any thread; times are read from the throttle's clock.
class HXBandwidthThrottle {
public:
    /// The cellular limit used when none is given: 14800 bytes per second.
    static constexpr unsigned long kWWANBandwidthLimit = 14800;

    explicit HXBandwidthThrottle(std::shared_ptr<platform::Clock> clock);
    ~HXBandwidthThrottle();
    HXBandwidthThrottle(const HXBandwidthThrottle&) = delete;
    HXBandwidthThrottle& operator=(const HXBandwidthThrottle&) = delete;

    /// The one every request uses, on the system clock until told otherwise.
    static HXBandwidthThrottle& shared();
    void setClock(std::shared_ptr<platform::Clock> clock);

    /// Bytes per second allowed; 0: no limit.
    unsigned long maxBandwidthPerSecond() const;
    void setMaxBandwidthPerSecond(unsigned long bytes);
    /// Whether reads are limited now: a limit above 0 that applies everywhere, or on the cellular
    /// network while that is the path. A limit of 0 never throttles, cellular or not.
    bool isBandwidthThrottled() const;

    void incrementBandwidthUsedInLastSecond(unsigned long bytes);
    unsigned long bandwidthUsedInLastSecond() const;
    /// Integer mean of the latest measuring seconds.
    unsigned long averageBandwidthUsedPerSecond() const;
    /// Until when throttled read streams rest, in the clock's seconds; none before it was set.
    std::optional<double> throttleWakeUpTime() const;
    /// Whether the wake-up time lies ahead, so a stream opened now starts resting.
    bool wakeUpTimeLiesAhead() const;

    /// Closes the measuring second once it has ended and, while throttled, sets the wake-up time
    /// beyond it by as much as this second's use went over the limit.
    void measureBandwidthUsage();
    /// How many body bytes one upload read may take: a quarter of the limit, no more than what is
    /// left of this second's budget (0 once it is spent).
    unsigned long maxUploadReadLength();
    /// How many of `bufferSize` bytes one download read may take: while throttled, a quarter of
    /// what is left of this second's budget, and 1 once it is spent; never below 1.
    std::size_t maxDownloadReadLength(std::size_t bufferSize) const;
    /// Measures, then whether a read stream that is `scheduled` now should be: a throttled one
    /// rests while the wake-up time lies ahead.
    bool readStreamShouldBeScheduled(bool scheduled);

    /// YES: the cellular limit of 14800 bytes per second; NO: no limit and no cellular watch.
    void setShouldThrottleBandwidthForWWAN(bool throttle);
    /// A limit that applies only while the internet connection goes over the cellular network.
    void throttleBandwidthForWWANUsingLimit(unsigned long limit);

private:
    bool throttledLocked() const;
    void recordBandwidthUsage();
    double now() const;
    void reachabilityChanged();
    void stopWatchingReachability();

    mutable std::mutex lock_;
    std::shared_ptr<platform::Clock> clock_;
    unsigned long maxBandwidthPerSecond_ = 0;
    unsigned long bandwidthUsedInLastSecond_ = 0;
    std::optional<double> bandwidthMeasurementDate_;
    std::deque<unsigned long> bandwidthUsageTracker_;
    unsigned long averageBandwidthUsedPerSecond_ = 0;
    std::optional<double> throttleWakeUpTime_;
    bool onCellularNetwork_ = false;
    bool shouldThrottleBandwidthForWWANOnly_ = false;
    platform::Ref<Reachability> internetReachability_;
};

}  // namespace quillet
