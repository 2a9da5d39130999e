#include "Quillet/core/store/PublicAPILog.h"

#include <atomic>

namespace quillet {

namespace {
/// Public calls may come from any thread.
std::atomic<signed char> allowDebugOutputInReleaseCache{1};
}  // namespace

signed char AllowPublicAPILog() { return allowDebugOutputInReleaseCache.load(); }

void EnablePublicAPILog(bool enabled) { allowDebugOutputInReleaseCache.store(enabled ? 1 : 0); }

}  // namespace quillet
