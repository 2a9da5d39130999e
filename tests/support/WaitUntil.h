#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

/// Waits in real time until `done` holds, looking again every few milliseconds: for what another
/// thread or process brings about, which no manual clock can hurry. False when `limit` passed first.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace testsupport
