#pragma once

#include <stdexcept>
#include <string>

namespace platform {

/// A named exception, as raised by the engine and the libraries ("NSRangeException", "Render Texture"...).
class Exception : public std::runtime_error {
public:
    Exception(std::string name, std::string reason);
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string reason_;
};

inline constexpr const char* kRangeException = "NSRangeException";
inline constexpr const char* kInternalInconsistencyException = "NSInternalInconsistencyException";
inline constexpr const char* kInvalidArgumentException = "NSInvalidArgumentException";

/// Throws Exception(name, reason formatted printf-style).
[[noreturn]] void raise(const char* name, const char* reasonFormat, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace platform
