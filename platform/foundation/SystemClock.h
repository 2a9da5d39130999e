#pragma once

#include <memory>

#include "platform/foundation/Clock.h"

namespace platform {

/// The monotonic system clock; waiting sleeps on the condition variable (no busy spin).
class SystemClock : public Clock {
public:
    static std::shared_ptr<SystemClock> shared();

    double now() const override;
    void waitUntil(double time, std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                   const std::function<bool()>& ready) override;
};

}  // namespace platform
