#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/foundation/Format.h"

namespace platform {

/// What a failed assertion reports: the message, the source file and the line.
struct AssertionFailure : std::logic_error {
    AssertionFailure(const std::string& message, std::string file, int line);
    std::string message;
    std::string file;
    int line;
};

/// Called on every failed assertion. The default prints "Assertion failure: <message> (<file>:<line>)"
/// to stderr and aborts; tests install throwAssertionFailure so they can expect the message.
using AssertionHandler = std::function<void(const AssertionFailure&)>;

/// Installs a handler; an empty one restores the default. Returns the previous handler.
/// Threads: safe from any thread; the handler runs on the failing thread.
AssertionHandler setAssertionHandler(AssertionHandler handler);
[[noreturn]] void throwAssertionFailure(const AssertionFailure& failure);

/// Reports a failure to the handler; if the handler returns, the process aborts.
[[noreturn]] void failAssertion(const char* file, int line, const std::string& message);

}  // namespace platform

/// Assertions stay compiled in every build. The message is a printf format.
#define PF_ASSERT(condition, ...)                                                                         \
    do {                                                                                                  \
        if (!(condition)) ::platform::failAssertion(__FILE__, __LINE__, ::platform::format(__VA_ARGS__)); \
    } while (0)
