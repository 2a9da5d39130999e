#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/RunLoop.h"

namespace platform {

/// The screen-refresh frame driver: a run-loop source that calls back on every `frameInterval`-th
/// refresh of a 60 Hz screen. Refreshes are counted on the loop's clock from the moment the link
/// is added, never taken from the display's vertical sync, so a manual clock drives it exactly.
class DisplayLink : public RunLoopSource, public std::enable_shared_from_this<DisplayLink> {
public:
    static constexpr double kRefreshInterval = 1.0 / 60;
    using Callback = std::function<void(DisplayLink&)>;

    static std::shared_ptr<DisplayLink> displayLinkWithCallback(Callback callback);
    explicit DisplayLink(Callback callback) : callback_(std::move(callback)) {}

    /// Refreshes between calls; values below 1 count as 1.
    int frameInterval() const { return frameInterval_; }
    void setFrameInterval(int interval) { frameInterval_ = interval < 1 ? 1 : interval; }

    /// Starts counting refreshes now; the loop holds the link until it is invalidated.
    void addToRunLoop(RunLoop& loop);
    /// Leaves the loop and lets go of the callback; safe from the callback itself.
    void invalidate();
    bool isValid() const { return loop_ != nullptr; }
    /// When the callback was last called, in the loop clock's seconds.
    double timestamp() const { return timestamp_; }
    /// The seconds between two calls of the callback.
    double period() const { return frameInterval_ * kRefreshInterval; }

    void poll(RunLoop& loop) override;
    std::optional<double> nextWakeTime() const override;

private:
    Callback callback_;
    RunLoop* loop_ = nullptr;
    int frameInterval_ = 1;
    double nextFire_ = 0;
    double timestamp_ = 0;
};

}  // namespace platform
