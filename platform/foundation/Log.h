#pragma once

#include <functional>
#include <string>

namespace platform {

/// Writes one line (a newline is added) to the log: stderr unless a sink is installed.
/// Threads: both calls are safe from any thread; the sink runs on the logging thread.
void logMessage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// Writes one line of developer chatter: at debug level, on stderr only when the threshold lets it
/// through (the game's --verbose); a sink gets it like every line.
void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Routes log lines to a function (tests capture them); an empty sink restores stderr.
/// Returns the previous sink.
using LogSink = std::function<void(const std::string& line)>;
LogSink setLogSink(LogSink sink);

}  // namespace platform
