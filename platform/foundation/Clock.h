#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace platform {

/// The time the run loop and the frame driver read, in seconds on a monotonic scale. Replaceable so
/// tests can drive time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;

    /// Lets time pass until `time` (in this clock's seconds) or until `ready()` holds, whichever
    /// comes first; `lock` guards what `ready` reads and `wake` is notified when it may have
    /// changed. A real clock sleeps; a manual one jumps.
    virtual void waitUntil(double time, std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                           const std::function<bool()>& ready) = 0;

    /// False for a clock that jumps instead of sleeping: a loop waiting on an open socket must then
    /// wait in real time, or the clock would leap past a reply that is on its way.
    virtual bool followsRealTime() const { return true; }
};

}  // namespace platform
