#include "Quillet/core/store/URLString.h"

#include <string_view>
#include <vector>

#include "platform/foundation/Format.h"

namespace quillet {

using platform::Value;

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

/// RFC 3986 unreserved: the only bytes a query key or value may carry unescaped.
bool isUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

/// Unreserved bytes and the URL's own delimiters.
bool isLegalInUrl(char c) {
    return isUnreserved(c) || std::string_view(":/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}

/// A base URL keeps its delimiters and the escapes it already has (a lone '%' is escaped); a query
/// key or value keeps only unreserved bytes.
enum class Part { Base, Component };

std::string escaped(std::string_view text, Part part) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool existingEscape =
            c == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2]);
        if (part == Part::Base ? isLegalInUrl(c) || existingEscape : isUnreserved(c)) {
            out += c;
        } else {
            out += platform::format("%%%02X", static_cast<unsigned char>(c));
        }
    }
    return out;
}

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
    std::string url = escaped(pieces[0], Part::Base);
    bool hasQuery = false;
    if (pieces.size() == 2) {
        for (std::string_view part : split(pieces[1], '&')) {
            url += hasQuery ? '&' : '?';
            url += escaped(part, Part::Base);
            hasQuery = true;
        }
    }
    if (!params.isDictionary()) return url;
    for (const auto& [key, value] : params.asDictionary()) {
        if (!value.isString()) continue;
        url += hasQuery ? '&' : '?';
        url += escaped(key, Part::Component) + "=" + escaped(value.asString(), Part::Component);
        hasQuery = true;
    }
    return url;
}

std::string percentEscapedComponent(std::string_view text) { return escaped(text, Part::Component); }

std::string percentDecodedComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace quillet
