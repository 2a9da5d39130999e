/*
 * Swaps in a sink that appends to lines_ for the object's lifetime, and restores the sink
 * setLogSink returned when destroyed.
 */
#include "tests/support/LogCapture.h"

namespace testsupport {

LogCapture::LogCapture()
    : previous_(platform::setLogSink([this](const std::string& line) { lines_.push_back(line); })) {}

LogCapture::~LogCapture() { platform::setLogSink(previous_); }

std::vector<std::string> linesLoggedBy(const std::function<void()>& action) {
    LogCapture capture;
    action();
    return capture.lines();
}

}  // namespace testsupport
