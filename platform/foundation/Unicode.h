#pragma once

#include <string>
#include <string_view>

namespace platform {

/// UTF-8 to UTF-16 and back; malformed sequences and lone surrogates become U+FFFD.
std::u16string utf16FromUtf8(std::string_view text);
std::string utf8FromUtf16(std::u16string_view text);
/// Whether the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view text);
/// Appends one code point to UTF-8 text.
void appendUtf8(std::string& out, char32_t codePoint);

/// The platform's newline set: U+000A to U+000D, U+0085, U+2028 and U+2029.
bool isNewlineCharacter(char32_t character);
/// The platform's alphanumeric set: letters, marks and numbers of any script.
bool isAlphanumericCharacter(char32_t character);

constexpr bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr char32_t combineSurrogates(char32_t high, char32_t low) {
    return (high - 0xD800) * 1024 + (low - 0xDC00) + 0x10000;
}

}  // namespace platform
