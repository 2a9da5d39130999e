#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphlabel::testing {

using Bytes = std::vector<std::uint8_t>;

/// A rectangle of a glyph's outline in font units (y up from the baseline).
struct Box {
    std::int16_t left, bottom, right, top;
};

/// Writes a TrueType file of our own choosing: metrics, one advance and one outline per glyph, and
/// the 'cmap' and 'name' tables given as raw bytes.
struct SyntheticFont {
    std::uint16_t unitsPerEm = 1000;
    std::int16_t ascender = 800;
    std::int16_t descender = -200;
    std::int16_t capHeight = 700;
    std::int16_t xHeight = 500;
    bool os2CarriesHeights = true;           // an OS/2 table of version 2 rather than 1
    std::vector<std::uint16_t> advances;     // one per glyph; glyph 0 is the missing-glyph shape
    std::vector<std::vector<Box>> outlines;  // one per glyph (missing ones have no outline)
    Bytes cmap;                              // left out when empty
    Bytes name;                              // left out when empty

    Bytes build() const;
};

/// One 'cmap' encoding record and its subtable.
struct Subtable {
    std::uint16_t platform, encoding;
    Bytes bytes;
};
Bytes cmapTable(const std::vector<Subtable>& subtables);

/// A format-4 segment: with `glyphs` empty the glyph is (c + delta) mod 65536, otherwise glyphs[c - start]
/// (+ delta when not 0) through the glyph-id array. The closing 0xFFFF segment is added.
struct Segment {
    std::uint16_t start, end;
    int delta = 0;  // taken modulo 65536
    std::vector<std::uint16_t> glyphs = {};
};
Bytes format4(const std::vector<Segment>& segments);

struct Group {
    std::uint32_t start, end, startGlyph;
};
Bytes format12(const std::vector<Group>& groups);
Bytes format6(std::uint16_t firstCode, const std::vector<std::uint16_t>& glyphs);

struct NameRecord {
    std::uint16_t platform, encoding, language, nameID;
    Bytes text;  // already encoded
};
Bytes nameTable(const std::vector<NameRecord>& records, std::uint16_t format = 0);
Bytes utf16BigEndian(const std::u16string& text);
/// The bytes with one of them replaced, to spoil a table.
Bytes withByte(Bytes bytes, std::size_t offset, std::uint8_t value);

/// The test font most layout tests use, at 1000 units per em: every printable ASCII character and
/// U+2026 one em wide, ascender 800 and descender -200, each glyph a box 100 to 900 across and 0 to
/// 700 high except the space (empty), 'T' (a bar 600 to 700 high over a stem 450 to 550 across) and the
/// ellipsis (a bar 0 to 100 high).
/// Format-4 mapped: ' ' to '~' are glyphs 1 to 95, U+2026 glyph 96.
SyntheticFont monospaceFont();
/// The same with the advance of one character changed.
SyntheticFont monospaceFontWithAdvance(char16_t character, std::uint16_t advance);

}  // namespace glyphlabel::testing
