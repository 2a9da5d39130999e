/*
 * Encodes bytes as standard Base64, with optional line breaks, and decodes it at three strictness
 * levels using a byte-to-value table built at compile time. Decoding shifts six bits per character
 * into an accumulator and writes three bytes for every four characters; the strictness then
 * decides what happens to the tail and any padding.
 */
#include "platform/bytes/Base64.h"

#include <array>
#include <cstdint>

namespace platform::bytes {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// Each byte's value in the alphabet, or -1: a table, since decoding is on the path of every tile map.
constexpr std::array<std::int8_t, 256> kValues = [] {
    // Bytes outside the alphabet, '=' among them, keep -1, which the decoder treats as skip, stop
    // or refuse.
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// Strict padding: exactly the "=" the last group lacks, then white space only.
bool isExactPadding(std::string_view rest, int pending) {
    int padding = 0;
    for (const char c : rest) {
        if (c == '=')
            ++padding;
        else if (!isSpace(c))
            return false;
    }
    // A group needs at least two characters to carry a byte, so two pending characters need "=="
    // and three need "="; after a complete group (pending 0) any "=" is refused.
    return pending >= 2 && padding == 4 - pending;
}

}  // namespace

std::string base64Encode(std::string_view bytes, std::size_t lineLength, std::string_view lineBreak) {
    // Rounds the line length up to whole four-character groups: a lineLength of 10 gives 3 groups,
    // so breaks fall every 12 characters.
    const std::size_t groupsPerLine = (lineLength + 3) / 4;
    const std::size_t groups = (bytes.size() + 2) / 3;
    std::string text;
    text.reserve(groups * 4 + (groupsPerLine ? groups / groupsPerLine * lineBreak.size() : 0));
    for (std::size_t i = 0, group = 1; i < bytes.size(); i += 3, ++group) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t bits = 0;
        for (std::size_t j = 0; j < 3; ++j)
            bits = bits << 8 | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        // Character j is written while j <= count: one input byte gives two characters then "==",
        // and two bytes give three then "=".
        for (std::size_t j = 0; j < 4; ++j) text += j <= count ? kAlphabet[(bits >> (18 - 6 * j)) & 63] : '=';
        if (groupsPerLine != 0 && group % groupsPerLine == 0) text += lineBreak;
    }
    return text;
}

std::optional<std::size_t> base64DecodeInto(std::string_view text, Base64Strictness strictness,
                                            unsigned char* out) {
    const bool strict = strictness == Base64Strictness::Strict;
    std::size_t length = 0;
    std::uint32_t bits = 0;
    int pending = 0;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        const int value = kValues[static_cast<unsigned char>(c)];
        if (value < 0) {
            // In every mode the first "=" ends decoding; only strict mode checks what comes after
            // it.
            if (c == '=') break;
            if (strict && !isSpace(c)) return std::nullopt;
            continue;
        }
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        if (++pending == 4) {
            out[length++] = static_cast<unsigned char>(bits >> 16);
            out[length++] = static_cast<unsigned char>(bits >> 8);
            out[length++] = static_cast<unsigned char>(bits);
            bits = 0;
            pending = 0;
        }
    }
    const bool padded = at < text.size();
    if (strict && padded && !isExactPadding(text.substr(at), pending)) return std::nullopt;
    // A lone trailing character holds six bits, less than one byte: Strict refuses it, and Lenient
    // drops it unless padding followed.
    if (pending == 1 && strictness != Base64Strictness::Forgiving) {
        if (strict || padded) return std::nullopt;
        return length;
    }
    if (strictness == Base64Strictness::Lenient && !padded) return length;
    switch (pending) {
        case 1:
            // Forgiving keeps the six bits as the high bits of one byte.
            out[length++] = static_cast<unsigned char>(bits << 2);
            break;
        case 2:
            out[length++] = static_cast<unsigned char>(bits >> 4);
            break;
        case 3:
            // Three characters hold 18 bits: the top 16 become two bytes and the low 2 are
            // dropped.
            out[length++] = static_cast<unsigned char>(bits >> 10);
            out[length++] = static_cast<unsigned char>(bits >> 2);
            break;
    }
    return length;
}

std::optional<std::string> base64Decode(std::string_view text, Base64Strictness strictness) {
    std::string bytes(base64DecodedCapacity(text.size()), '\0');
    const std::optional<std::size_t> length =
        base64DecodeInto(text, strictness, reinterpret_cast<unsigned char*>(bytes.data()));
    if (!length) return std::nullopt;
    bytes.resize(*length);
    return bytes;
}

}  // namespace platform::bytes
