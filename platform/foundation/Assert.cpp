/*
 * Routes failed assertions through one process-wide handler guarded by a mutex. failAssertion
 * copies the handler out, calls it, and prints and aborts if it returns.
 */
#include "platform/foundation/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace platform {

namespace {
std::mutex handlerMutex;
AssertionHandler installedHandler;
}  // namespace

AssertionFailure::AssertionFailure(const std::string& message, std::string file, int line)
    : std::logic_error(message), message(message), file(std::move(file)), line(line) {}

AssertionHandler setAssertionHandler(AssertionHandler handler) {
    std::lock_guard lock(handlerMutex);
    // The old handler comes back so a caller can put it back later.
    return std::exchange(installedHandler, std::move(handler));
}

void throwAssertionFailure(const AssertionFailure& failure) { throw failure; }

void failAssertion(const char* file, int line, const std::string& message) {
    const AssertionFailure failure(message, file, line);
    AssertionHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        // The handler is copied under the lock and called outside it, so a handler that asserts or
        // installs another does not deadlock.
        handler = installedHandler;
    }
    if (handler) handler(failure);
    std::fprintf(stderr, "Assertion failure: %s (%s:%d)\n", message.c_str(), file, line);
    std::abort();
}

}  // namespace platform
