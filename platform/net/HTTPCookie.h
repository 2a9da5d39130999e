#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/URL.h"

namespace platform::net {

/// One cookie as a server set it, with the scope it is sent back to.
struct HTTPCookie {
    std::string name;
    std::string value;
    /// Lower-cased, without a leading dot: the setting host itself for a host-only cookie.
    std::string domain;
    /// Sent only to `domain` itself, not to its sub-domains (no Domain attribute was given).
    bool hostOnly = true;
    std::string path = "/";
    /// Seconds since 1970 when it expires; nullopt for a cookie that lives for this run only.
    std::optional<double> expiresDate;
    bool secure = false;
    bool httpOnly = false;

    bool operator==(const HTTPCookie&) const = default;
    bool isSessionOnly() const { return !expiresDate.has_value(); }
    bool isExpired(double now) const { return expiresDate && *expiresDate <= now; }
    /// Whether a request for `url` carries it.
    bool isSentTo(const URL& url) const;
    /// The same cookie in a store: equal name, domain and path (a new one of these replaces it).
    bool replaces(const HTTPCookie& other) const {
        return name == other.name && domain == other.domain && path == other.path;
    }

    /// The cookie one "Set-Cookie" value sets for a response from `url` at `now` (seconds since
    /// 1970); nullopt when the value has no name or names a domain `url` does not belong to. An
    /// expiry in the past is kept: storing it deletes the cookie.
    [[nodiscard]] static std::optional<HTTPCookie> fromSetCookie(std::string_view text, const URL& url,
                                                                 double now);
    /// The cookies of every "Set-Cookie" field of a response head, in order.
    static std::vector<HTTPCookie> cookiesWithResponseHeaderFields(
        const std::vector<std::pair<std::string, std::string>>& fields, const URL& url, double now);
    /// The "Cookie" request value for the cookies: "a=1; b=2" ("" for none).
    static std::string requestHeaderValue(const std::vector<HTTPCookie>& cookies);
};

}  // namespace platform::net
