/*
 * Builds an Error by deep-copying the given underlying error into a shared pointer, so the
 * caller's object need not outlive it. Also formats the error's one-line description.
 */
#include "platform/foundation/Error.h"

#include <utility>

namespace platform {

Error::Error(std::string domain, std::int64_t code, std::string text, const Error* underlying)
    : domain_(std::move(domain)),
      code_(code),
      text_(std::move(text)),
      underlying_(underlying ? std::make_shared<const Error>(*underlying) : nullptr) {}

std::string Error::description() const {
    return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" + text_ + "\"";
}

}  // namespace platform
