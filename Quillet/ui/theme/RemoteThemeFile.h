#pragma once

#include <optional>
#include <string>

namespace quillet {

/// The body of a successful (2xx) GET of `url`, fetched while the caller waits; nullopt when the
/// URL is not http(s), the exchange fails or answers another status.
/// Threads: any; the exchange runs on a thread of its own, with a loop of its own, for up to 60 s.
std::optional<std::string> readRemoteThemeFile(const std::string& url);

}  // namespace quillet
