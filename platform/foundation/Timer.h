#pragma once

#include <atomic>
#include <functional>

namespace platform {

class RunLoop;

/// A timer on a run loop, one-shot or repeating. The loop keeps it until it fires for the last time
/// or is invalidated; whoever scheduled it may keep the handle to invalidate it or read its times.
/// Threads: invalidate and isValid are safe from any thread; the rest belongs to the loop's thread.
class Timer {
public:
    using Callback = std::function<void(Timer&)>;

    Timer(double interval, bool repeats, double fireTime, Callback callback);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    /// Stops the timer for good; safe from its own callback.
    void invalidate() { valid_ = false; }
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    /// When it is next due, in the loop clock's seconds.
    double fireTime() const { return fireTime_; }

private:
    friend class RunLoop;

    /// Calls the callback; afterwards a timer no longer valid lets go of its callback (and what it
    /// captured, the handle included).
    void fire();
    void dropCallbackIfDone();

    const double interval_;
    const bool repeats_;
    double fireTime_;
    std::atomic<bool> valid_{true};
    int firing_ = 0;
    Callback callback_;
};

}  // namespace platform
