#pragma once

#include <string>
#include <string_view>

#include "platform/bytes/Hex.h"

namespace platform::bytes {

/// Space, tab, carriage return and line feed: what protocols and file formats call white space.
inline constexpr std::string_view kWhitespace = " \t\r\n";

/// `text` without the bytes of `spaces` at either end.
std::string_view trimmed(std::string_view text, std::string_view spaces = kWhitespace);

/// The ASCII letter lower-cased (upper-cased); every other byte, UTF-8 included, as it is, whatever
/// the locale.
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

/// `text` with its ASCII letters lower-cased (upper-cased), every other byte as it is.
std::string asciiLowercased(std::string_view text);
std::string asciiUppercased(std::string_view text);

/// Whether the two are alike but for the case of their ASCII letters.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

/// Whether a byte needs an escape inside a JSON string: the quote, the backslash and the control
/// characters.
constexpr bool jsonNeedsEscape(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
}

/// Appends the JSON escape of a byte that needs one: its two-character form where JSON has one,
/// else "\u00" and two lower-case hex digits.
void appendJsonEscape(char c, std::string& out);

}  // namespace platform::bytes
