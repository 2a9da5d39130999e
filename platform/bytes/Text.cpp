/*
 * Locale-free text helpers for trimming, ASCII case mapping and comparison, and escaping single
 * bytes for JSON, built on the constexpr helpers and appendHexByte.
 */
#include "platform/bytes/Text.h"

#include <algorithm>

namespace platform::bytes {

std::string_view trimmed(std::string_view text, std::string_view spaces) {
    const std::size_t first = text.find_first_not_of(spaces);
    // Empty or all-space text has no first kept byte and trims to empty, which also keeps npos out
    // of the length arithmetic below.
    if (first == std::string_view::npos) return {};
    // For example "  ab " gives first 2 and last 3, so the length is 3 - 2 + 1 = 2 and the result
    // is "ab".
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

std::string asciiUppercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiUpper);
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Comparing sizes first means std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

void appendJsonEscape(char c, std::string& out) {
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            out += "\\u00";
            appendHexByte(out, static_cast<unsigned char>(c));
    }
}

}  // namespace platform::bytes
