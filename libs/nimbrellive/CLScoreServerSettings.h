#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/URL.h"

namespace nimbrellive {

/// Where the score server is and how this device is known to it. Main thread only.
class CLScoreServerSettings {
public:
    /// The server's host, with ":port" when it has one. Empty until the game sets it, and nothing
    /// is sent while it is empty.
    static const std::string& host();
    static void setHost(std::string host);
    /// "http://" followed by the host and the path (with its query); nothing when that is no URL.
    static std::optional<platform::net::URL> urlForPath(std::string_view pathAndQuery);

    /// The device's identifier at the server: unless set, 32 hexadecimal digits derived from the
    /// machine's identity, the same on every run.
    static const std::string& deviceIdentifier();
    static void setDeviceIdentifier(std::string identifier);
};

/// The text percent-escaped for a query or form value: every byte except letters, digits and
/// "-._~!$'()*,/:;?@" becomes "%" and two upper-case hexadecimal digits.
std::string encodeData(std::string_view text);

}  // namespace nimbrellive
