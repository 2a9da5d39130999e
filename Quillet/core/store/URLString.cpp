/*
 * Builds URL strings. The base is split at '?', and more than one '?' gives nullopt. The path and
 * any existing query parts are escaped with URL delimiters and existing escapes left in place.
 * Each string-valued parameter is then appended as key=value with everything but unreserved bytes
 * escaped. Parameters that are not strings are skipped, and they appear in the dictionary's
 * iteration order.
 */
#include "Quillet/core/store/URLString.h"

#include <string_view>
#include <vector>

#include "platform/bytes/PercentEncoding.h"

namespace quillet {

using platform::Value;

namespace {

/// RFC 3986 unreserved: the only bytes besides letters and digits a query key or value may carry
/// unescaped.
constexpr std::string_view kUnreserved = "-._~";
/// Unreserved bytes and the URL's own delimiters: what a base URL keeps, with the escapes it already has.
constexpr std::string_view kLegalInUrl = "-._~:/?#[]@!$&'()*+,;=";

std::string escapedBase(std::string_view text) {
    return platform::bytes::percentEncode(text, kLegalInUrl, platform::bytes::ExistingEscapes::Kept);
}

// Always returns at least one piece. For example, "a?b?c" gives three pieces, "" gives one empty
// piece, and a trailing separator gives an empty last piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(separator, start)) != std::string_view::npos;
         start = found + 1)
        pieces.push_back(text.substr(start, found - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

std::optional<std::string> urlStringUsingDomain(const std::string& domain, const std::string& path,
                                                const Value& params) {
    return urlStringUsingBaseUrl(domain + path, params);
}

std::optional<std::string> urlStringUsingBaseUrl(const std::string& base, const Value& params) {
    const std::vector<std::string_view> pieces = split(base, '?');
    if (pieces.size() > 2) return std::nullopt;
    std::string url = escapedBase(pieces[0]);
    bool hasQuery = false;
    if (pieces.size() == 2) {
        // For the base "x?", pieces[1] is empty and yields one empty part, so the URL keeps "x?".
        for (std::string_view part : split(pieces[1], '&')) {
            url += hasQuery ? '&' : '?';
            url += escapedBase(part);
            hasQuery = true;
        }
    }
    if (!params.isDictionary()) return url;
    for (const auto& [key, value] : params.asDictionary()) {
        if (!value.isString()) continue;
        url += hasQuery ? '&' : '?';
        url += percentEscapedComponent(key) + "=" + percentEscapedComponent(value.asString());
        hasQuery = true;
    }
    return url;
}

// Escapes '&', '=' and '?' as well, so a key or value cannot break the query's structure.
std::string percentEscapedComponent(std::string_view text) {
    return platform::bytes::percentEncode(text, kUnreserved);
}

std::string percentDecodedComponent(std::string_view text) { return platform::bytes::percentDecode(text); }

}  // namespace quillet
