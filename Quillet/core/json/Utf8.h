#pragma once

#include <string>
#include <string_view>

namespace quillet::utf8 {

/// Whether the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool isValid(std::string_view bytes);
/// Appends one code point (at most U+10FFFF, not a surrogate) as UTF-8.
void append(std::string& text, char32_t codePoint);

}  // namespace quillet::utf8
