#include "platform/bytes/HTTPDate.h"

#include <curl/curl.h>

#include <string>

namespace platform::bytes {

std::optional<double> parseHTTPDate(std::string_view text) {
    const std::string terminated(text);
    if (terminated.find('\0') != std::string::npos) return std::nullopt;
    const time_t seconds = curl_getdate(terminated.c_str(), nullptr);
    // curl answers -1 for what it cannot read, so the second before 1970 is lost with it.
    if (seconds == -1) return std::nullopt;
    return static_cast<double>(seconds);
}

}  // namespace platform::bytes
