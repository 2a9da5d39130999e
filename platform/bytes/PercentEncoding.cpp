/*
 * Percent-encodes and decodes bytes, walking the text one byte at a time. Both share escapeAt to
 * recognise an existing "%" with two hex digits, so encoding in Kept mode passes such escapes
 * through unchanged and decoding turns them back into bytes.
 */
#include "platform/bytes/PercentEncoding.h"

#include "platform/bytes/Hex.h"

namespace platform::bytes {

namespace {

bool isAsciiAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

/// Whether an escape ("%" and two hex digits) starts at `at`.
bool escapeAt(std::string_view text, std::size_t at) {
    // The bound is checked before either digit is read, so a "%4" at the very end is no escape:
    // index 2 lies past size 2.
    return text[at] == '%' && at + 2 < text.size() && hexDigitValue(text[at + 1]) >= 0 &&
           hexDigitValue(text[at + 2]) >= 0;
}

}  // namespace

std::string percentEncode(std::string_view text, std::string_view kept, ExistingEscapes existing) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isAsciiAlphanumeric(c) || kept.find(c) != std::string_view::npos ||
            (existing == ExistingEscapes::Kept && escapeAt(text, i))) {
            out += c;
        } else {
            out += '%';
            appendHexByte(out, static_cast<unsigned char>(c), HexCase::Upper);
        }
    }
    return out;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (escapeAt(text, i)) {
            // For example "%2F" gives 2*16 + 15 = 47, the byte '/'; i then skips the two digits it
            // consumed.
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace platform::bytes
