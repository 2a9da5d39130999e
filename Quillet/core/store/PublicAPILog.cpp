/*
 * One atomic flag, on from the start, decides whether public calls are logged. logPublicCall
 * formats into a 1024-byte buffer, which cuts longer lines short, and logs the result at debug
 * level after "--> ".
 */
#include "Quillet/core/store/PublicAPILog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/foundation/LogLevel.h"

namespace quillet {

namespace {
/// Public calls may come from any thread.
std::atomic<signed char> allowDebugOutputInReleaseCache{1};
}  // namespace

signed char AllowPublicAPILog() { return allowDebugOutputInReleaseCache.load(); }

void EnablePublicAPILog(bool enabled) { allowDebugOutputInReleaseCache.store(enabled ? 1 : 0); }

void logPublicCall(const char* fmt, ...) {
    if (!AllowPublicAPILog()) return;
    va_list args;
    va_start(args, fmt);
    char line[1024];
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    platform::logAt(platform::LogLevel::Debug, "--> %s", line);
}

}  // namespace quillet
