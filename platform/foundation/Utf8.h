#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::utf8 {

/// Whether the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool isValid(std::string_view bytes);

/// Appends a code point (at most U+10FFFF, not a surrogate) in UTF-8.
void append(std::string& out, std::uint32_t codePoint);

}  // namespace platform::utf8
