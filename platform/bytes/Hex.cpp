/*
 * Writes bytes as hex text and reads one hex digit back as its value, accepting either letter
 * case.
 */
#include "platform/bytes/Hex.h"

namespace platform::bytes {

std::string hexEncode(std::string_view bytes, HexCase letters) {
    std::string hex;
    // Reserved exactly, as each byte becomes two characters.
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) appendHexByte(hex, static_cast<unsigned char>(c), letters);
    return hex;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace platform::bytes
