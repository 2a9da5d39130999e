#pragma once

#include <string>
#include <string_view>

namespace platform::bytes {

/// Which letters hex digits above 9 take.
enum class HexCase { Lower, Upper };

/// Appends the byte's two hex digits.
inline void appendHexByte(std::string& out, unsigned char byte, HexCase letters = HexCase::Lower) {
    const char* digits = letters == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

/// Two hex digits a byte.
std::string hexEncode(std::string_view bytes, HexCase letters = HexCase::Lower);

/// The value (0 to 15) of a hex digit of either case, or -1 for any other character.
int hexDigitValue(char c);

}  // namespace platform::bytes
