/*
 * Meters the bytes the HTTP client moves in each measuring second and, while a limit applies,
 * rations reads and sets until when throttled read streams rest. Requests report bytes through
 * incrementBandwidthUsedInLastSecond. measureBandwidthUsage closes a second once the clock passes
 * bandwidthMeasurementDate_, folds its total into a short history whose integer mean is kept, and
 * pushes the wake-up time past that second by the overshoot. Every public method takes one
 * non-recursive mutex, so helpers that need it held are called only from inside a locked section,
 * and reachabilityChanged runs only after that lock is dropped.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXBandwidthThrottle.h"

#include <algorithm>
#include <numeric>

#include "Quillet/system/Reachability/Reachability.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SystemClock.h"

namespace quillet {

namespace {
/// Measuring seconds kept for the mean besides the one just closed.
constexpr std::size_t kTrackedSeconds = 5;
}  // namespace

HXBandwidthThrottle::HXBandwidthThrottle(std::shared_ptr<platform::Clock> clock) : clock_(std::move(clock)) {}

HXBandwidthThrottle::~HXBandwidthThrottle() { stopWatchingReachability(); }

HXBandwidthThrottle& HXBandwidthThrottle::shared() {
    // Allocated and never freed, so the shared throttle outlives every static destructor.
    static auto* const throttle = new HXBandwidthThrottle(platform::SystemClock::shared());
    return *throttle;
}

void HXBandwidthThrottle::setClock(std::shared_ptr<platform::Clock> clock) {
    std::lock_guard lock(lock_);
    clock_ = std::move(clock);
}

// Takes no lock: each caller already holds lock_, which also keeps setClock from swapping clock_
// during the read.
double HXBandwidthThrottle::now() const { return clock_->now(); }

unsigned long HXBandwidthThrottle::maxBandwidthPerSecond() const {
    std::lock_guard lock(lock_);
    return maxBandwidthPerSecond_;
}

void HXBandwidthThrottle::setMaxBandwidthPerSecond(unsigned long bytes) {
    std::lock_guard lock(lock_);
    maxBandwidthPerSecond_ = bytes;
}

bool HXBandwidthThrottle::throttledLocked() const {
    // The wake-up delay divides by the limit: without one nothing is held back, which also keeps a
    // cellular throttle whose limit was set to 0 from resting a stream for ever.
    return maxBandwidthPerSecond_ > 0 && (onCellularNetwork_ || !shouldThrottleBandwidthForWWANOnly_);
}

bool HXBandwidthThrottle::isBandwidthThrottled() const {
    std::lock_guard lock(lock_);
    return throttledLocked();
}

void HXBandwidthThrottle::incrementBandwidthUsedInLastSecond(unsigned long bytes) {
    std::lock_guard lock(lock_);
    bandwidthUsedInLastSecond_ += bytes;
}

unsigned long HXBandwidthThrottle::bandwidthUsedInLastSecond() const {
    std::lock_guard lock(lock_);
    return bandwidthUsedInLastSecond_;
}

unsigned long HXBandwidthThrottle::averageBandwidthUsedPerSecond() const {
    std::lock_guard lock(lock_);
    return averageBandwidthUsedPerSecond_;
}

std::optional<double> HXBandwidthThrottle::throttleWakeUpTime() const {
    std::lock_guard lock(lock_);
    return throttleWakeUpTime_;
}

bool HXBandwidthThrottle::wakeUpTimeLiesAhead() const {
    std::lock_guard lock(lock_);
    return throttleWakeUpTime_ && *throttleWakeUpTime_ > now();
}

void HXBandwidthThrottle::measureBandwidthUsage() {
    std::lock_guard lock(lock_);
    if (!bandwidthMeasurementDate_ || *bandwidthMeasurementDate_ <= now()) recordBandwidthUsage();
    if (!throttledLocked() || bandwidthUsedInLastSecond_ <= maxBandwidthPerSecond_) return;
    // Example: with a limit of 14800 and 22200 bytes this second the overshoot is 7400, so streams
    // rest until half a second past the end of the second.
    const double over = static_cast<double>(bandwidthUsedInLastSecond_ - maxBandwidthPerSecond_);
    throttleWakeUpTime_ = *bandwidthMeasurementDate_ + over / static_cast<double>(maxBandwidthPerSecond_);
}

// Runs with lock_ held. An idle second wipes the history, so the mean restarts from that 0.
void HXBandwidthThrottle::recordBandwidthUsage() {
    if (bandwidthUsedInLastSecond_ == 0) {
        bandwidthUsageTracker_.clear();
    } else {
        // Seconds that passed without a measurement drop the oldest totals, one each.
        double behind = bandwidthMeasurementDate_ ? *bandwidthMeasurementDate_ - now() : 0;
        // Example: a second that ended 2.5 s ago gives behind -2.5 and drops three totals (-2.5,
        // -1.5, -0.5). The history is also cut to five, so with the push below the mean spans at
        // most six seconds.
        while (!bandwidthUsageTracker_.empty() &&
               (behind < 0 || bandwidthUsageTracker_.size() > kTrackedSeconds)) {
            bandwidthUsageTracker_.pop_front();
            behind += 1;
        }
    }
    bandwidthUsageTracker_.push_back(bandwidthUsedInLastSecond_);
    // The next second starts now rather than at the old boundary, so a long gap between calls
    // closes only one second.
    bandwidthMeasurementDate_ = now() + 1.0;
    bandwidthUsedInLastSecond_ = 0;
    // The deque holds at least the total just pushed, so the divisor is never 0.
    averageBandwidthUsedPerSecond_ =
        std::accumulate(bandwidthUsageTracker_.begin(), bandwidthUsageTracker_.end(), 0ul) /
        bandwidthUsageTracker_.size();
}

unsigned long HXBandwidthThrottle::maxUploadReadLength() {
    std::lock_guard lock(lock_);
    unsigned long toRead = maxBandwidthPerSecond_ / 4;
    // Example: a limit of 14800 gives reads of 3700; with 12000 already used, 3700 would pass the
    // limit, so the read shrinks to the 2800 left.
    if (maxBandwidthPerSecond_ > 0 && bandwidthUsedInLastSecond_ + toRead > maxBandwidthPerSecond_)
        toRead = bandwidthUsedInLastSecond_ > maxBandwidthPerSecond_
                     ? 0
                     : maxBandwidthPerSecond_ - bandwidthUsedInLastSecond_;
    // When nothing may be read, or the second is unmeasured or over, the wake-up time moves to the
    // end of the current second, or to none when no second has started.
    if (toRead == 0 || !bandwidthMeasurementDate_ || *bandwidthMeasurementDate_ <= now())
        throttleWakeUpTime_ = bandwidthMeasurementDate_;
    return toRead;
}

std::size_t HXBandwidthThrottle::maxDownloadReadLength(std::size_t bufferSize) const {
    std::lock_guard lock(lock_);
    if (!throttledLocked()) return bufferSize;
    if (bandwidthUsedInLastSecond_ > maxBandwidthPerSecond_) return 1;
    // Example: a limit of 14800 with 10800 used leaves 4000, so a read takes at most 1000 bytes;
    // with exactly the limit used the quarter is 0 and the floor of 1 keeps the stream moving.
    const std::size_t quarter = (maxBandwidthPerSecond_ - bandwidthUsedInLastSecond_) / 4;
    return std::max<std::size_t>(1, std::min(bufferSize, quarter));
}

bool HXBandwidthThrottle::readStreamShouldBeScheduled(bool scheduled) {
    // Measured before locking, since measureBandwidthUsage takes the same non-recursive mutex.
    measureBandwidthUsage();
    std::lock_guard lock(lock_);
    if (!throttledLocked()) return true;
    // With no wake-up time set yet, the stream keeps whatever state it has.
    if (!throttleWakeUpTime_) return scheduled;
    return *throttleWakeUpTime_ <= now();
}

void HXBandwidthThrottle::setShouldThrottleBandwidthForWWAN(bool throttle) {
    if (throttle) {
        throttleBandwidthForWWANUsingLimit(kWWANBandwidthLimit);
        return;
    }
    // Called before locking, because it takes lock_ itself.
    stopWatchingReachability();
    std::lock_guard lock(lock_);
    maxBandwidthPerSecond_ = 0;
    onCellularNetwork_ = false;
    shouldThrottleBandwidthForWWANOnly_ = false;
}

void HXBandwidthThrottle::throttleBandwidthForWWANUsingLimit(unsigned long limit) {
    {
        std::lock_guard lock(lock_);
        shouldThrottleBandwidthForWWANOnly_ = true;
        maxBandwidthPerSecond_ = limit;
        if (!internetReachability_) {
            internetReachability_ = Reachability::reachabilityForInternetConnection();
            // Without changes heard, the throttle keeps to the connection of now.
            (void)internetReachability_->startNotifier();
            // The callback captures this; stopWatchingReachability, which the destructor calls,
            // removes the observer.
            platform::NotificationCenter::defaultCenter().addObserver(
                this, kReachabilityChangedNotification, internetReachability_.get(),
                [this](const platform::Notification&) { reachabilityChanged(); });
        }
    }
    // Outside the locked scope, since it takes lock_ itself; it reads the current path so the new
    // limit applies at once.
    reachabilityChanged();
}

void HXBandwidthThrottle::reachabilityChanged() {
    std::lock_guard lock(lock_);
    onCellularNetwork_ =
        internetReachability_ && internetReachability_->currentReachabilityStatus() == ReachableViaWWAN;
}

void HXBandwidthThrottle::stopWatchingReachability() {
    // The observer goes first, so no later change notice reaches reachabilityChanged once the
    // reachability is dropped.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    std::lock_guard lock(lock_);
    if (internetReachability_) internetReachability_->stopNotifier();
    internetReachability_ = nullptr;
}

}  // namespace quillet
