#pragma once

#include <optional>

#include "platform/foundation/RunLoop.h"

namespace platform {

/// The run-loop source that hands the system's events to the application: each pass of the loop
/// pumps them (Application::pumpEvents). The window system does not wake the loop by itself, so
/// the pump asks for a pass at least every `kPollInterval` seconds.
class EventPump : public RunLoopSource {
public:
    static constexpr double kPollInterval = 1.0 / 60;

    /// Adds a pump to `loop` (the main loop unless told otherwise); returns it for removal.
    static std::shared_ptr<EventPump> installIn(RunLoop& loop = RunLoop::main());

    void poll(RunLoop& loop) override;
    std::optional<double> nextWakeTime() const override { return lastPoll_ + kPollInterval; }

private:
    double lastPoll_ = 0;
};

}  // namespace platform
