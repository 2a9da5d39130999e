/*
 * Formats each log line and prefixes warnings. The line goes to the installed sink, or, when none
 * is installed and its level passes the threshold, to stderr.
 */
#include "platform/foundation/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/foundation/Format.h"
#include "platform/foundation/LogLevel.h"

namespace platform {

namespace {
std::mutex sinkMutex;
LogSink installedSink;
// Applies only to stderr; a sink receives every line whatever its level.
std::atomic<LogLevel> threshold{LogLevel::Info};

void write(LogLevel level, const char* fmt, va_list args) {
    std::string line = formatV(fmt, args);
    if (level == LogLevel::Warning) line.insert(0, "warning: ");
    LogSink sink;
    {
        std::lock_guard lock(sinkMutex);
        // The sink is copied under the lock and called outside it, so a sink may itself log or
        // replace the sink without deadlocking.
        sink = installedSink;
    }
    if (sink) {
        sink(line);
    } else if (level >= threshold.load()) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}
}  // namespace

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex);
    return std::exchange(installedSink, std::move(sink));
}

void setLogThreshold(LogLevel level) { threshold = level; }

void logMessage(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    write(LogLevel::Info, fmt, args);
    va_end(args);
}

void logDebug(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    write(LogLevel::Debug, fmt, args);
    va_end(args);
}

void logAt(LogLevel level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    write(level, fmt, args);
    va_end(args);
}

}  // namespace platform
