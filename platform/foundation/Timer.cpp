#include "platform/foundation/Timer.h"

#include <utility>

namespace platform {

Timer::Timer(double interval, bool repeats, double fireTime, Callback callback)
    : interval_(interval), repeats_(repeats), fireTime_(fireTime), callback_(std::move(callback)) {}

void Timer::fire() {
    struct Firing {
        Timer& timer;
        explicit Firing(Timer& t) : timer(t) { ++timer.firing_; }
        ~Firing() {
            --timer.firing_;
            timer.dropCallbackIfDone();
        }
    } firing(*this);
    if (callback_) callback_(*this);
}

void Timer::dropCallbackIfDone() {
    if (!valid_ && firing_ == 0) Callback().swap(callback_);
}

}  // namespace platform
