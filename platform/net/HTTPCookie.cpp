/*
 * Turns "Set-Cookie" values into cookies scoped to the responding URL, decides which cookies a
 * request URL carries, and joins cookies into a "Cookie" value. fromSetCookie reads the name=value
 * pair before the first semicolon and first scopes the cookie to the host alone and the URL's
 * folder. It then applies the attributes, where Max-Age overrides Expires whatever their order.
 * cookiesWithResponseHeaderFields runs it over a response's fields. isSentTo checks the scheme for
 * Secure cookies, the host against the domain (exactly for host-only cookies) and the request path
 * against the cookie path.
 */
#include "platform/net/HTTPCookie.h"

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/bytes/HTTPDate.h"
#include "platform/bytes/Text.h"

namespace platform::net {

namespace {

/// What may surround a cookie's names and values.
constexpr std::string_view kCookieSpaces = " \t";

// A leading '[' counts as a bracketed IPv6 literal without further parsing; otherwise only a
// dotted IPv4 address that inet_pton accepts counts.
bool isIPAddress(const std::string& host) {
    if (!host.empty() && host.front() == '[') return true;
    in_addr ignored{};
    return inet_pton(AF_INET, host.c_str(), &ignored) == 1;
}

/// The host belongs to the domain: it is the domain, or a name under it (never for an address).
bool domainMatches(const std::string& host, const std::string& domain) {
    if (host == domain) return true;
    return !isIPAddress(host) && host.size() > domain.size() &&
           host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

/// The request path is the cookie path or lies under it.
bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    // Example: cookie path "/docs" matches "/docs" and "/docs/a" (the next character is '/'), but
    // not "/docsx"; a path ending in '/', such as "/docs/", matches anything that starts with it.
    if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0) return false;
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' ||
           requestPath[cookiePath.size()] == '/';
}

/// The folder of the URL's path: where a cookie without a Path attribute applies.
std::string defaultPath(const URL& url) {
    const std::string path = url.path();
    const auto slash = path.rfind('/');
    // Examples: "/a/b/c" gives "/a/b"; "/a" (its only slash at 0), "" and a path not starting with
    // '/' all give "/".
    if (path.empty() || path[0] != '/' || slash == 0 || slash == std::string::npos) return "/";
    return path.substr(0, slash);
}

std::string requestPathOf(const URL& url) {
    const std::string path = url.path();
    return path.empty() ? "/" : path;
}

}  // namespace

bool HTTPCookie::isSentTo(const URL& url) const {
    // A Secure cookie never goes over plain http; a host-only cookie needs the exact host, while
    // the others also reach names under their domain.
    if (secure && url.scheme() != "https") return false;
    const bool hostFits = hostOnly ? url.host() == domain : domainMatches(url.host(), domain);
    return hostFits && pathMatches(requestPathOf(url), path);
}

std::optional<HTTPCookie> HTTPCookie::fromSetCookie(std::string_view text, const URL& url, double now) {
    // Only the text before the first ';' is the pair; text without '=' or with an empty name sets
    // no cookie.
    const auto end = text.find(';');
    const std::string_view pair = text.substr(0, end);
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    HTTPCookie cookie;
    cookie.name = bytes::trimmed(pair.substr(0, equals), kCookieSpaces);
    cookie.value = bytes::trimmed(pair.substr(equals + 1), kCookieSpaces);
    if (cookie.name.empty()) return std::nullopt;
    // These defaults hold until an attribute below narrows the path or widens the domain.
    cookie.domain = url.host();
    cookie.path = defaultPath(url);

    std::optional<double> maxAgeExpiry;
    std::string_view attributes = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!attributes.empty()) {
        // Each pass cuts one ';'-separated attribute off the front; keys match without case, and
        // an attribute without '=' gets an empty value.
        const auto next = attributes.find(';');
        const std::string_view attribute = attributes.substr(0, next);
        attributes = next == std::string_view::npos ? std::string_view() : attributes.substr(next + 1);
        const auto sign = attribute.find('=');
        const std::string key =
            bytes::asciiLowercased(bytes::trimmed(attribute.substr(0, sign), kCookieSpaces));
        const std::string_view value = sign == std::string_view::npos
                                           ? std::string_view()
                                           : bytes::trimmed(attribute.substr(sign + 1), kCookieSpaces);
        if (key == "expires") {
            // An Expires date that does not parse is ignored; a later Expires replaces an earlier
            // one.
            if (const std::optional<double> date = bytes::parseHTTPDate(value)) cookie.expiresDate = date;
        } else if (key == "max-age") {
            long long seconds = 0;
            const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // Only a whole, non-empty decimal number counts. Zero or a negative number sets the
            // expiry one second before now, so storing the cookie deletes it. Example: "3600" at
            // now=1000 gives 4600.
            if (error == std::errc() && last == value.data() + value.size() && !value.empty())
                maxAgeExpiry = seconds <= 0 ? now - 1 : now + static_cast<double>(seconds);
        } else if (key == "domain") {
            std::string domain = bytes::asciiLowercased(value);
            // ".Example.com" becomes "example.com"; a Domain that is empty after this is skipped,
            // and the cookie stays host-only.
            if (!domain.empty() && domain.front() == '.') domain.erase(0, 1);
            if (domain.empty()) continue;
            // A server may widen a cookie to its own parent domain, never to another site.
            if (!domainMatches(url.host(), domain)) return std::nullopt;
            cookie.domain = domain;
            cookie.hostOnly = false;
        } else if (key == "path") {
            // A Path that does not start with '/' is ignored, and the folder default stays.
            if (!value.empty() && value.front() == '/') cookie.path = value;
        } else if (key == "secure") {
            cookie.secure = true;
        } else if (key == "httponly") {
            cookie.httpOnly = true;
        }
    }
    if (maxAgeExpiry) cookie.expiresDate = maxAgeExpiry;  // Max-Age wins over Expires
    return cookie;
}

std::vector<HTTPCookie> HTTPCookie::cookiesWithResponseHeaderFields(
    const std::vector<std::pair<std::string, std::string>>& fields, const URL& url, double now) {
    std::vector<HTTPCookie> cookies;
    // Field names match without case; values that fromSetCookie rejects are skipped without
    // notice.
    for (const auto& [name, value] : fields)
        if (strcasecmp(name.c_str(), "Set-Cookie") == 0)
            if (std::optional<HTTPCookie> cookie = fromSetCookie(value, url, now)) cookies.push_back(*cookie);
    return cookies;
}

std::string HTTPCookie::requestHeaderValue(const std::vector<HTTPCookie>& cookies) {
    std::string header;
    // Names and values are joined as held and in the order given, with no sorting or escaping
    // here.
    for (const HTTPCookie& cookie : cookies) {
        if (!header.empty()) header += "; ";
        header += cookie.name + "=" + cookie.value;
    }
    return header;
}

}  // namespace platform::net
