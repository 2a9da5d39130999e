/*
 * Instead of sleeping, the clock jumps to a finite future awaited time unless something is already
 * ready.
 */
#include "platform/foundation/ManualClock.h"

#include <cmath>

namespace platform {

void ManualClock::waitUntil(double time, std::unique_lock<std::mutex>&, std::condition_variable&,
                            const std::function<bool()>& ready) {
    if (ready() || !std::isfinite(time) || time <= now_) return;
    now_ = time;
}

}  // namespace platform
