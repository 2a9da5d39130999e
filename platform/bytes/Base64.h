#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::bytes {

/// How much a Base64 decoder forgives. Every level stops at nothing but the end of the text.
enum class Base64Strictness {
    /// Only white space (blank, tab, CR, LF) may stand between characters; padding may be left out,
    /// but when present it is exact and only white space follows it; a last group of one character
    /// is refused.
    Strict,
    /// Characters outside the alphabet are skipped and the first "=" ends the text; an unfinished
    /// last group without padding is dropped, a padded one of a single character is refused.
    Lenient,
    /// Characters outside the alphabet are skipped and the first "=" ends the text; whatever the last
    /// group holds is kept, a single character giving one byte of its six bits.
    Forgiving,
};

/// Standard Base64 with "=" padding. A nonzero `lineLength` (rounded up to a multiple of four) puts
/// `lineBreak` after every full line of that length.
std::string base64Encode(std::string_view bytes, std::size_t lineLength = 0,
                         std::string_view lineBreak = "\n");

/// The most bytes `base64DecodeInto` writes for a text of that length.
constexpr std::size_t base64DecodedCapacity(std::size_t textLength) { return textLength / 4 * 3 + 2; }

/// Decodes into `out`, which has room for `base64DecodedCapacity(text.size())` bytes; the number of
/// bytes written, or nullopt for text the strictness refuses.
[[nodiscard]] std::optional<std::size_t> base64DecodeInto(std::string_view text, Base64Strictness strictness,
                                                          unsigned char* out);

/// The decoded bytes, or nullopt for text the strictness refuses.
[[nodiscard]] std::optional<std::string> base64Decode(std::string_view text, Base64Strictness strictness);

}  // namespace platform::bytes
