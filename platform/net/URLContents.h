#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Error.h"

namespace platform::net {

/// The bytes a URL names, read to the end before returning: "file://" paths (an empty host or
/// "localhost") from disk; http and https through URLConnection, the calling thread's run loop
/// running meanwhile, where only a 2xx answer counts, given up after `timeoutSeconds` of silence.
/// nullopt with `error` (may be null) when the URL cannot be read.
[[nodiscard]] std::optional<std::string> contentsOfURL(const std::string& url, std::optional<Error>* error,
                                                       double timeoutSeconds = 60);

}  // namespace platform::net
