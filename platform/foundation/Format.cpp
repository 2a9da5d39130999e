/*
 * Formats printf-style text in two passes: vsnprintf first measures the output on a copy of the
 * argument list, then writes into a string of that length.
 */
#include "platform/foundation/Format.h"

#include <cstdio>

namespace platform {

std::string formatV(const char* fmt, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    // Returns an empty string both for empty output and for a formatting error.
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    // The size includes one extra byte because vsnprintf always writes a terminating NUL after the
    // text.
    std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    return text;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = formatV(fmt, args);
    va_end(args);
    return text;
}

}  // namespace platform
