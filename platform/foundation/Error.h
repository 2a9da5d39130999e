#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

/// A failure as the platform reports it: the domain whose table the code belongs to, the code, a
/// text for people and, when one failure led to this one, the error beneath it. Copies share the
/// error beneath.
class Error {
public:
    Error(std::string domain, std::int64_t code, std::string text, const Error* underlying = nullptr);

    const std::string& domain() const { return domain_; }
    std::int64_t code() const { return code_; }
    const std::string& text() const { return text_; }
    /// The error that led to this one, or nullptr.
    const Error* underlying() const { return underlying_.get(); }

    /// Error Domain=<domain> Code=<code> "<text>" (the error beneath is not included).
    std::string description() const;

private:
    std::string domain_;
    std::int64_t code_;
    std::string text_;
    std::shared_ptr<const Error> underlying_;
};

}  // namespace platform
