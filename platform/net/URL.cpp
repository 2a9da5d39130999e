#include "platform/net/URL.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/bytes/PercentEncoding.h"
#include "platform/bytes/Text.h"

namespace platform::net {

namespace {

// Only these two schemes get a default; any other scheme keeps port 0 unless the URL names one.
int usualPort(const std::string& scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return 0;
}

// Scheme syntax is a letter followed by letters, digits, '+', '-' or '.', so "" and "1http" fail.
bool isSchemeText(const std::string& text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

}  // namespace

std::optional<URL> URL::parse(const std::string& text) {
    const auto colon = text.find("://");
    if (colon == std::string::npos || !isSchemeText(text.substr(0, colon))) return std::nullopt;
    URL url;
    url.text_ = text;
    url.scheme_ = bytes::asciiLowercased(text.substr(0, colon));
    const auto authorityStart = colon + 3;
    const auto authorityEnd = std::min(text.find_first_of("/?#", authorityStart), text.size());
    url.pathStart_ = authorityEnd;
    std::string authority = text.substr(authorityStart, authorityEnd - authorityStart);
    // The last '@' ends the user info, so an '@' inside it stays there; user and password split at
    // the first ':' of that part.
    if (const auto at = authority.rfind('@'); at != std::string::npos) {
        const std::string userInfo = authority.substr(0, at);
        const auto colon = userInfo.find(':');
        url.user_ = bytes::percentDecode(userInfo.substr(0, colon));
        if (colon != std::string::npos) url.password_ = bytes::percentDecode(userInfo.substr(colon + 1));
        authority.erase(0, at + 1);
    }
    std::string host = authority;
    url.port_ = usualPort(url.scheme_);
    // A port colon counts only after any ']', so a bracketed IPv6 host's own colons are skipped:
    // "[::1]:8080" gives host "[::1]" and port 8080, while "[::1]" keeps the usual port.
    const auto portColon = authority.rfind(':');
    const auto bracketEnd = authority.rfind(']');
    if (portColon != std::string::npos && (bracketEnd == std::string::npos || portColon > bracketEnd)) {
        const std::string digits = authority.substr(portColon + 1);
        // At most five digits keeps stoi within int; "a:" with no digits keeps the usual port, and
        // 65536 to 99999 are rejected below.
        if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return std::nullopt;
        host = authority.substr(0, portColon);
        if (!digits.empty()) url.port_ = std::stoi(digits);
        if (url.port_ > 65535) return std::nullopt;
    }
    if (host.empty()) return std::nullopt;
    url.host_ = bytes::asciiLowercased(host);
    return url;
}

std::string URL::path() const {
    const std::string rest = text_.substr(pathStart_);
    return rest.substr(0, rest.find_first_of("?#"));
}

std::string URL::requestTarget() const {
    std::string target = text_.substr(pathStart_);
    target = target.substr(0, target.find('#'));
    // The fragment never goes on the request line; a target not starting with '/' gains one, so
    // "?q" becomes "/?q" and "" becomes "/".
    return target.empty() || target[0] != '/' ? "/" + target : target;
}

std::string URL::origin() const { return scheme_ + "://" + host_ + ":" + std::to_string(port_); }

std::optional<URL> URL::resolve(const std::string& reference) const {
    // A reference that names a scheme is absolute, even when it is no URL this class can hold.
    const auto colon = reference.find(':');
    if (colon != std::string::npos && isSchemeText(reference.substr(0, colon))) return parse(reference);
    // An empty reference is this URL; a fragment-only one replaces this text's fragment, if any,
    // and keeps everything before it.
    if (reference.empty()) return *this;
    if (reference[0] == '#') return parse(text_.substr(0, text_.find('#')) + reference);
    // libcurl merges the paths and removes their dot segments.
    const std::unique_ptr<CURLU, void (*)(CURLU*)> merged(curl_url(), &curl_url_cleanup);
    // The base is set first, then the reference, which libcurl resolves against it;
    // CURLU_NON_SUPPORT_SCHEME lets schemes libcurl does not know pass.
    if (!merged ||
        curl_url_set(merged.get(), CURLUPART_URL, text_.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_set(merged.get(), CURLUPART_URL, reference.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    // libcurl allocates the returned string; it is copied and then released with curl_free.
    char* text = nullptr;
    if (curl_url_get(merged.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return std::nullopt;
    const std::string resolved(text);
    curl_free(text);
    return parse(resolved);
}

}  // namespace platform::net
