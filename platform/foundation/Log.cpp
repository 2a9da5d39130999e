#include "platform/foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/foundation/Format.h"

namespace platform {

namespace {
std::mutex sinkMutex;
LogSink installedSink;
}  // namespace

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex);
    return std::exchange(installedSink, std::move(sink));
}

void logMessage(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = formatV(fmt, args);
    va_end(args);
    LogSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = installedSink;
    }
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace platform
