/*
 * Reads a font's 'cmap' table and maps UTF-16 text to glyph ids through one Unicode subtable. read
 * checks the header and every encoding record, chooses a subtable that isUsableSubtable finds
 * wholly inside the table, and the constructor records where that subtable's arrays lie. The
 * lookup methods then dereference most reads unchecked, relying on those earlier length checks.
 * mapCharacters joins surrogate pairs and sends each character to format4Glyph or format12Glyph,
 * threading one lastHit through a call so format-12 searches start near the previous hit.
 */
#include "libs/GlyphLabel/CmapTable.h"

#include <algorithm>

#include "libs/GlyphLabel/BigEndianBytes.h"
#include "platform/foundation/Unicode.h"

namespace glyphlabel {

namespace {

// An encoding record is platform, encoding and offset (2 + 2 + 4 bytes); a format-12 group is
// start code, end code and start glyph, 4 bytes each.
constexpr std::uint64_t kEncodingRecordSize = 8;
constexpr std::uint64_t kGroupSize = 12;
// Format-12 characters up to here take a linear scan from the first group instead of the galloping
// search.
constexpr char32_t kLastAscii = 0x7F;

/// Whether the subtable at `offset` is one we read and lies wholly inside the table: format 4 with
/// its four arrays, or format 12 (reserved word 0) with all its groups.
bool isUsableSubtable(const BigEndianBytes& bytes, std::uint32_t offset) {
    const auto format = bytes.u16(offset);
    if (format == 4) {
        const auto segCountX2 = bytes.u16(offset + 6);
        // Header of 14 bytes, four arrays of segCountX2 bytes and one 2-byte pad: for segCountX2 =
        // 6 the subtable needs 40 bytes from offset.
        return segCountX2 && *segCountX2 > 0 && *segCountX2 % 2 == 0 &&
               bytes.contains(offset, 16 + 4 * std::uint64_t{*segCountX2});
    }
    if (format == 12 && bytes.u16(offset + 2) == 0) {
        const auto groupCount = bytes.u32(offset + 12);
        // The group count is at most 2^32 - 1, so twelve times it still fits in 64 bits and the
        // length cannot wrap.
        return groupCount && bytes.contains(offset + 16, kGroupSize * *groupCount);
    }
    return false;
}

}  // namespace

std::unique_ptr<CmapTable> CmapTable::read(std::vector<std::uint8_t> table) {
    const BigEndianBytes bytes(table);
    const auto subtableCount = bytes.u16(2);
    // Version 0 and every record inside the table, so the loop's dereferenced reads below always
    // have values.
    if (bytes.u16(0) != 0 || !subtableCount || !bytes.contains(4, kEncodingRecordSize * *subtableCount)) {
        return nullptr;
    }
    std::optional<std::uint32_t> chosen;
    std::uint16_t chosenEncoding = 0;
    for (std::uint32_t i = 0; i < *subtableCount; ++i) {
        const std::uint64_t record = 4 + kEncodingRecordSize * i;
        const std::uint16_t platform = *bytes.u16(record);
        const std::uint16_t encoding = *bytes.u16(record + 2);
        const std::uint32_t offset = *bytes.u32(record + 4);
        const bool candidate = platform == 0 || (platform == 3 && encoding == 1);
        if (!candidate) continue;
        // Once one is chosen, only a platform-0 subtable of a higher encoding replaces it.
        if (chosen && (platform != 0 || encoding <= chosenEncoding)) continue;
        // An unusable candidate is skipped and leaves the current choice standing.
        if (!isUsableSubtable(bytes, offset)) continue;
        chosen = offset;
        chosenEncoding = encoding;
    }
    if (!chosen) return nullptr;
    const int format = *bytes.u16(*chosen);
    return std::unique_ptr<CmapTable>(new CmapTable(std::move(table), format, *chosen));
}

CmapTable::CmapTable(std::vector<std::uint8_t> table, int format, std::uint32_t subtable)
    : table_(std::move(table)), format_(format) {
    const BigEndianBytes bytes(table_);
    if (format_ == 4) {
        segCountX2_ = *bytes.u16(subtable + 6);
        endCodes_ = subtable + 14;
        // The start codes follow the end codes and a reserved pad word.
        startCodes_ = endCodes_ + segCountX2_ + 2;
        idDeltas_ = startCodes_ + segCountX2_;
        idRangeOffsets_ = idDeltas_ + segCountX2_;
    } else {
        groupCount_ = *bytes.u32(subtable + 12);
        groups_ = subtable + 16;
    }
}

std::uint16_t CmapTable::format4Glyph(char32_t c) const {
    const BigEndianBytes bytes(table_);
    for (std::uint32_t at = 0; at < segCountX2_; at += 2) {
        // Segments are taken as sorted by end code: the first whose end reaches c decides, and a
        // start above c leaves c unmapped.
        if (*bytes.u16(endCodes_ + at) < c) continue;
        const std::uint16_t start = *bytes.u16(startCodes_ + at);
        if (c < start) return 0;
        const std::uint16_t delta = *bytes.u16(idDeltas_ + at);
        const std::uint16_t rangeOffset = *bytes.u16(idRangeOffsets_ + at);
        // The sum wraps to 16 bits: c = 0x41 with delta 0xFFE0 gives glyph 0x21.
        if (rangeOffset == 0) return static_cast<std::uint16_t>(c + delta);
        // The glyph array entry lies rangeOffset bytes past this segment's own range-offset word.
        const auto glyph = bytes.u16(std::uint64_t{idRangeOffsets_} + at + rangeOffset + 2 * (c - start));
        return !glyph || *glyph == 0 ? 0 : static_cast<std::uint16_t>(*glyph + delta);
    }
    return 0;
}

std::uint16_t CmapTable::glyphInGroup(std::uint32_t group, char32_t c) const {
    const BigEndianBytes bytes(table_);
    const std::uint64_t at = groups_ + kGroupSize * group;
    // Start glyph plus the distance from the group's start code, truncated to 16 bits.
    return static_cast<std::uint16_t>(*bytes.u32(at + 8) + (c - *bytes.u32(at)));
}

std::uint16_t CmapTable::format12Glyph(char32_t c, std::optional<std::uint32_t>& lastHit) const {
    const BigEndianBytes bytes(table_);
    const auto start = [&](std::uint32_t group) { return *bytes.u32(groups_ + kGroupSize * group); };
    const auto end = [&](std::uint32_t group) { return *bytes.u32(groups_ + kGroupSize * group + 4); };
    if (c <= kLastAscii) {
        for (std::uint32_t group = 0; group < groupCount_; ++group) {
            if (end(group) < c) continue;
            return c < start(group) ? 0 : glyphInGroup(group, c);
        }
        return 0;
    }
    // Consecutive characters of a text tend to lie in the same or a nearby group: start at the last
    // hit and gallop away from it with a doubling step before falling back to bisection.
    std::uint32_t lo = 0, hi = groupCount_;
    // lastHit only ever holds a probe from this table, and the bound check keeps the first probe
    // inside the groups.
    const bool galloping = lastHit.has_value() && *lastHit < groupCount_;
    std::uint32_t probe = galloping ? *lastHit : hi / 2;
    std::uint32_t step = 8;
    while (lo < hi) {
        bool movedDown;
        if (start(probe) > c) {
            hi = probe;
            movedDown = true;
        } else if (end(probe) < c) {
            lo = probe + 1;
            movedDown = false;
        } else {
            lastHit = probe;
            return glyphInGroup(probe, c);
        }
        // Because the window exceeds twice the step, probe ± step stays inside [lo, hi); with
        // lastHit 100 and c above group 100, probes go 108, 124, 156.
        if (galloping && hi - lo > 2 * step) {
            probe = movedDown ? probe - step : probe + step;
            step *= 2;
        } else {
            probe = lo + (hi - lo) / 2;
        }
    }
    // lo meeting hi means c falls between groups or outside them all.
    return 0;
}

std::size_t CmapTable::mapCharacters(const char16_t* characters, std::size_t count,
                                     std::uint16_t* glyphs) const {
    std::optional<std::uint32_t> lastHit;
    std::size_t written = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char32_t c = characters[i];
        const bool pair =
            platform::isHighSurrogate(c) && i + 1 < count && platform::isLowSurrogate(characters[i + 1]);
        if (pair) c = platform::combineSurrogates(c, characters[++i]);
        if (format_ == 4) {
            // A lone surrogate is not combined and is looked up as its own code unit.
            glyphs[written++] = pair ? 0 : format4Glyph(c);
        } else {
            glyphs[written++] = format12Glyph(c, lastHit);
        }
    }
    return written;
}

void mapCharactersToGlyphsInFont(const CmapTable* table, const char16_t* characters, std::size_t count,
                                 std::uint16_t* glyphs, std::size_t* glyphCount) {
    std::size_t written = 0;
    if (table) {
        // With surrogate pairs fewer glyphs than count are written; slots past written are left
        // untouched.
        written = table->mapCharacters(characters, count, glyphs);
    } else {
        // Without a table all count slots are zeroed, yet the reported glyph count is 0.
        std::fill_n(glyphs, count, 0);
    }
    if (glyphCount) *glyphCount = written;
}

}  // namespace glyphlabel
