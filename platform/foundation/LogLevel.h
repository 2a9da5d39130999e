#pragma once

#include "platform/foundation/Log.h"

namespace platform {

/// How much a log line matters: debug lines are the routine chatter a developer asks for, info
/// lines (logMessage) what a run does, warnings what could not be done and why.
enum class LogLevel { Debug, Info, Warning };

/// Writes one line at a level; a warning's line begins with "warning: ".
/// Threads: safe from any thread, like logMessage.
void logAt(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

/// Lines below this level are not written to stderr (info unless set). An installed sink gets
/// every line.
void setLogThreshold(LogLevel level);

}  // namespace platform
