/*
 * Reads one string from a TrueType 'name' table. It scans the name records in order and takes the
 * first one that has the wanted id and a supported platform and encoding. It then decodes that
 * record's bytes to UTF-8. Every read goes through BigEndianBytes: header fields arrive as
 * optionals, and ranges are checked with contains before any record or string is read.
 */
#include "libs/GlyphLabel/NameTable.h"

#include "libs/GlyphLabel/BigEndianBytes.h"
#include "platform/foundation/Unicode.h"

namespace glyphlabel {

namespace {

// The header is three 16-bit fields (format, count, string storage offset), so records begin at
// byte 6. Each record is six 16-bit fields, or 12 bytes.
constexpr std::uint64_t kRecordsOffset = 6;
constexpr std::uint64_t kRecordSize = 12;

/// Code points of Mac Roman bytes 0x80 to 0xFF.
constexpr char16_t kMacRomanHighHalf[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

std::string decodeMacRoman(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (const std::uint8_t byte : bytes)
        platform::appendUtf8(out, byte < 0x80 ? byte : kMacRomanHighHalf[byte - 0x80]);
    return out;
}

std::string decodeUtf16BigEndian(std::span<const std::uint8_t> bytes) {
    std::u16string units;
    // A trailing odd byte is dropped, e.g. 5 bytes give 2 units. Surrogate pairs stay as two units
    // for utf8FromUtf16 to join.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]));
    return platform::utf8FromUtf16(units);
}

}  // namespace

std::optional<std::string> readNameTableEntry(std::span<const std::uint8_t> table, std::uint16_t nameID) {
    const BigEndianBytes bytes(table);
    const auto format = bytes.u16(0);
    const auto count = bytes.u16(2);
    const auto storage = bytes.u16(4);
    // Format 1 adds language-tag records after the name records; the name records are the same.
    if ((format != 0 && format != 1) || !count || !storage) return std::nullopt;
    // The whole record array must fit before the loop starts, so the field reads inside it can be
    // dereferenced directly.
    if (!bytes.contains(kRecordsOffset, kRecordSize * *count)) return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::uint64_t record = kRecordsOffset + kRecordSize * i;
        // Records with another id are skipped before their platform is looked at.
        if (*bytes.u16(record + 6) != nameID) continue;
        const std::uint16_t platform = *bytes.u16(record);
        const std::uint16_t encoding = *bytes.u16(record + 2);
        const bool unicode = platform == 0 || (platform == 3 && encoding == 1);
        const bool macRoman = platform == 1 && encoding == 0;
        if (!unicode && !macRoman) continue;
        const std::uint16_t length = *bytes.u16(record + 8);
        // The sum is widened to 64 bits so it cannot wrap. For example, storage 54 and offset 10
        // give byte 64.
        const std::uint64_t offset = std::uint64_t{*storage} + *bytes.u16(record + 10);
        // A matching record whose string runs past the table ends the search with nothing; later
        // records are not tried.
        if (!bytes.contains(offset, length)) return std::nullopt;
        const auto text = bytes.slice(offset, length);
        return unicode ? decodeUtf16BigEndian(text) : decodeMacRoman(text);
    }
    return std::nullopt;
}

}  // namespace glyphlabel
