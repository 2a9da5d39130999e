#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/RunLoop.h"

namespace platform::web {

/// Runs the work that is ready on GLib's default main context (the web engine's messages, timers
/// and redraws) at each pass of the run loop. GLib's own descriptors and timeouts are not handed
/// to the loop, so while the source is added the loop looks in every few milliseconds.
class GLibContextSource : public RunLoopSource {
public:
    explicit GLibContextSource(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

    void poll(RunLoop& loop) override;
    std::optional<double> nextWakeTime() const override;

    /// Runs what is ready now, without waiting.
    static void runReadyWork();

private:
    std::shared_ptr<Clock> clock_;
};

}  // namespace platform::web
