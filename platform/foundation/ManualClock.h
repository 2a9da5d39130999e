#pragma once

#include <atomic>

#include "platform/foundation/Clock.h"

namespace platform {

/// A clock that moves only when told. Waiting never sleeps: when nothing is ready the clock jumps
/// to the awaited time, so a run loop on it runs timers deterministically.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 0) : now_(start) {}

    double now() const override { return now_; }
    void set(double time) { now_ = time; }
    void advance(double seconds) { now_.fetch_add(seconds); }

    void waitUntil(double time, std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                   const std::function<bool()>& ready) override;
    bool followsRealTime() const override { return false; }

private:
    std::atomic<double> now_;
};

}  // namespace platform
