#include "platform/app/DisplayLink.h"

#include <cmath>

namespace platform {

std::shared_ptr<DisplayLink> DisplayLink::displayLinkWithCallback(Callback callback) {
    return std::make_shared<DisplayLink>(std::move(callback));
}

void DisplayLink::addToRunLoop(RunLoop& loop) {
    if (loop_) return;
    loop_ = &loop;
    nextFire_ = loop.clock()->now() + period();
    loop.addSource(shared_from_this());
}

void DisplayLink::invalidate() {
    if (!loop_) return;
    RunLoop* loop = loop_;
    loop_ = nullptr;
    callback_ = nullptr;
    // The loop may hold the last reference: it must not go while this function still runs.
    auto self = shared_from_this();
    loop->removeSource(this);
}

void DisplayLink::poll(RunLoop& loop) {
    if (!loop_) return;
    const double now = loop.clock()->now();
    if (now < nextFire_) return;
    // Late by several periods: one call, then the next refresh of the grid after now.
    nextFire_ += (std::floor((now - nextFire_) / period()) + 1) * period();
    if (nextFire_ <= now) nextFire_ += period();  // rounding
    timestamp_ = now;
    auto self = shared_from_this();
    Callback callback = callback_;
    callback(*this);
}

std::optional<double> DisplayLink::nextWakeTime() const {
    if (!loop_) return std::nullopt;
    return nextFire_;
}

}  // namespace platform
