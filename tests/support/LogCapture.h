#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"

namespace testsupport {

/// Collects every log line written while it exists, and puts the previous sink back when it goes,
/// also when a test fails by an exception.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    platform::LogSink previous_;
};

/// The lines logged while `action` runs.
std::vector<std::string> linesLoggedBy(const std::function<void()>& action);

}  // namespace testsupport
