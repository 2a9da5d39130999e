#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace glyphlabel {

/// The Unicode subtable a font's 'cmap' table maps characters through (format 4 or 12), read once
/// for a layout call. Every offset and count from the file is checked against the table's length:
/// a subtable that does not fit is not used.
class CmapTable {
public:
    /// The subtable chosen from a whole 'cmap' table: the first candidate (platform 0, or platform 3
    /// encoding 1) of format 4 or 12, replaced by a later platform-0 one of a higher encoding.
    /// Nothing when no candidate is usable or the table is malformed.
    static std::unique_ptr<CmapTable> read(std::vector<std::uint8_t> table);

    int format() const { return format_; }

    /// Maps UTF-16 text to glyphs, one per character: a surrogate pair is one character and gives
    /// one glyph (glyph 0 in a format-4 subtable, which cannot hold such characters). Returns the
    /// number of glyphs written, at most `count`.
    std::size_t mapCharacters(const char16_t* characters, std::size_t count, std::uint16_t* glyphs) const;

private:
    CmapTable(std::vector<std::uint8_t> table, int format, std::uint32_t subtable);

    std::uint16_t format4Glyph(char32_t character) const;
    std::uint16_t format12Glyph(char32_t character, std::optional<std::uint32_t>& lastHit) const;
    std::uint16_t glyphInGroup(std::uint32_t group, char32_t character) const;

    std::vector<std::uint8_t> table_;
    int format_;
    // Format 4: twice the segment count and the offsets of the four arrays in the table.
    std::uint16_t segCountX2_ = 0;
    std::uint32_t endCodes_ = 0, startCodes_ = 0, idDeltas_ = 0, idRangeOffsets_ = 0;
    // Format 12: the number of groups and the offset of the first.
    std::uint32_t groupCount_ = 0, groups_ = 0;
};

/// Maps characters through `table`; without one every glyph is 0 and the glyph count is 0.
void mapCharactersToGlyphsInFont(const CmapTable* table, const char16_t* characters, std::size_t count,
                                 std::uint16_t* glyphs, std::size_t* glyphCount);

}  // namespace glyphlabel
