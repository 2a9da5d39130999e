#include "platform/web/GLibContextSource.h"

#include <glib.h>

namespace platform::web {

namespace {

/// How often the loop looks in on GLib, in seconds: the engine's messages wait at most this long.
constexpr double kLookInterval = 0.004;
/// Dispatches per pass at most, so a busy page cannot starve the rest of the loop.
constexpr int kMostDispatches = 200;

}  // namespace

void GLibContextSource::runReadyWork() {
    for (int i = 0; i < kMostDispatches && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

void GLibContextSource::poll(RunLoop&) { runReadyWork(); }

std::optional<double> GLibContextSource::nextWakeTime() const { return clock_->now() + kLookInterval; }

}  // namespace platform::web
