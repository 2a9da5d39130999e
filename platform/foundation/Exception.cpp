/*
 * Builds named exceptions whose what() text is "name: reason". raise formats the reason
 * printf-style through formatV before throwing.
 */
#include "platform/foundation/Exception.h"

#include <cstdarg>

#include "platform/foundation/Format.h"

namespace platform {

Exception::Exception(std::string name, std::string reason)
    : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}

void raise(const char* name, const char* reasonFormat, ...) {
    va_list args;
    va_start(args, reasonFormat);
    std::string reason = formatV(reasonFormat, args);
    // The argument list is closed before the throw, which leaves the function.
    va_end(args);
    throw Exception(name, std::move(reason));
}

}  // namespace platform
