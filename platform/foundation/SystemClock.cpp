/*
 * Measures time as double seconds of std::chrono::steady_clock and waits for such a time by
 * converting it back to a steady time point, so deadlines computed from now() line up; `ready` is
 * rechecked on every wakeup.
 */
#include "platform/foundation/SystemClock.h"

#include <chrono>
#include <cmath>

namespace platform {

using Steady = std::chrono::steady_clock;

std::shared_ptr<SystemClock> SystemClock::shared() {
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

double SystemClock::now() const {
    return std::chrono::duration<double>(Steady::now().time_since_epoch()).count();
}

void SystemClock::waitUntil(double time, std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                            const std::function<bool()>& ready) {
    // No finite deadline: wait for `ready` alone.
    if (!std::isfinite(time)) {
        wake.wait(lock, ready);
        return;
    }
    const auto deadline =
        Steady::time_point(std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(time)));
    wake.wait_until(lock, deadline, ready);
}

}  // namespace platform
