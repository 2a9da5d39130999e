/*
 * Builds TrueType font files, cmap and name tables, and cmap subtables byte by byte for tests.
 * put16 and put32 write big-endian values, and each table function lays out one sfnt table from a
 * SyntheticFont's metrics. build joins those tables with a glyf and loca pair under a table
 * directory with sorted tags and 4-byte-aligned offsets. Tests also use the cmap, subtable and
 * name builders alone to feed readers directly, with withByte changing one byte to make input
 * malformed. monospaceFont gives a 97-glyph font in which printable ASCII maps to the character
 * minus 0x1F.
 */
#include "tests/libs/GlyphLabel/SyntheticFont.h"

#include <algorithm>
#include <map>
#include <utility>

namespace glyphlabel::testing {

namespace {

// Keeps the low 16 bits, high byte first: 0x1234 gives 0x12, 0x34. Negative values cast to 16 bits
// keep their two's-complement bits.
void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void put32(Bytes& out, std::uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

// Tables and glyph records both start on 4-byte boundaries.
void padTo4(Bytes& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

Bytes headTable(const SyntheticFont& font) {
    Bytes out;
    put32(out, 0x00010000);  // version
    put32(out, 0x00010000);  // font revision
    put32(out, 0);           // checksum adjustment
    put32(out, 0x5F0F3CF5);  // magic
    put16(out, 0);           // flags
    put16(out, font.unitsPerEm);
    for (int i = 0; i < 4; ++i) put32(out, 0);  // created, modified
    // The font's bounding box: x from 0 to unitsPerEm, y from the descender to the ascender.
    put16(out, 0);
    put16(out, static_cast<std::uint16_t>(font.descender));
    put16(out, font.unitsPerEm);
    put16(out, static_cast<std::uint16_t>(font.ascender));
    put16(out, 0);  // mac style
    put16(out, 8);  // lowest readable size
    put16(out, 2);  // direction hint
    // build always writes loca entries as 32-bit offsets, which this flag declares.
    put16(out, 1);  // long loca offsets
    put16(out, 0);  // glyph data format
    return out;
}

Bytes hheaTable(const SyntheticFont& font) {
    Bytes out;
    put32(out, 0x00010000);
    put16(out, static_cast<std::uint16_t>(font.ascender));
    put16(out, static_cast<std::uint16_t>(font.descender));
    put16(out, 0);  // line gap
    // The advances must not be empty, or max_element returns end and this dereferences it.
    put16(out, *std::max_element(font.advances.begin(), font.advances.end()));
    for (int i = 0; i < 3; ++i) put16(out, 0);  // min bearings, max extent
    put16(out, 1);                              // caret slope rise
    for (int i = 0; i < 7; ++i) put16(out, 0);  // run, offset, reserved, metric format
    // The count of long metrics covers every glyph, so hmtx holds a full pair for each one.
    put16(out, static_cast<std::uint16_t>(font.advances.size()));
    return out;
}

Bytes maxpTable(const SyntheticFont& font) {
    Bytes out;
    put32(out, 0x00010000);
    // The glyph count follows the advances; outlines past it are never written.
    put16(out, static_cast<std::uint16_t>(font.advances.size()));
    put16(out, 64);  // max points
    put16(out, 8);   // max contours
    put16(out, 0);
    put16(out, 0);
    put16(out, 2);  // max zones
    for (int i = 0; i < 8; ++i) put16(out, 0);
    return out;
}

Bytes hmtxTable(const SyntheticFont& font) {
    Bytes out;
    for (std::size_t glyph = 0; glyph < font.advances.size(); ++glyph) {
        put16(out, font.advances[glyph]);
        // The left side bearing is the outline's left edge, as renderers place the outline by it.
        std::int16_t left = 0;
        if (glyph < font.outlines.size() && !font.outlines[glyph].empty()) {
            left = std::min_element(font.outlines[glyph].begin(), font.outlines[glyph].end(),
                                    [](const Box& a, const Box& b) { return a.left < b.left; })
                       ->left;
        }
        put16(out, static_cast<std::uint16_t>(left));
    }
    return out;
}

Bytes os2Table(const SyntheticFont& font) {
    Bytes out;
    // Version 2 adds the x-height and cap-height fields written at the end; version 1 stops after
    // the code page ranges.
    put16(out, font.os2CarriesHeights ? 2 : 1);
    put16(out, 500);                                // average width
    put16(out, 400);                                // weight
    put16(out, 5);                                  // width
    for (int i = 0; i < 12; ++i) put16(out, 0);     // type flags, sub/superscripts, strikeout, family class
    for (int i = 0; i < 10; ++i) out.push_back(0);  // panose
    for (int i = 0; i < 4; ++i) put32(out, 0);      // unicode ranges
    for (const char c : {'T', 'E', 'S', 'T'}) out.push_back(static_cast<std::uint8_t>(c));
    put16(out, 0x40);    // regular
    put16(out, 0x20);    // first char
    put16(out, 0xFFFF);  // last char
    // The typographic ascender, descender and line gap are followed by the Windows ascent and
    // descent, where descent is stored as a positive value.
    put16(out, static_cast<std::uint16_t>(font.ascender));
    put16(out, static_cast<std::uint16_t>(font.descender));
    put16(out, 0);
    put16(out, static_cast<std::uint16_t>(font.ascender));
    put16(out, static_cast<std::uint16_t>(-font.descender));
    put32(out, 1);  // code page ranges
    put32(out, 0);
    if (font.os2CarriesHeights) {
        put16(out, static_cast<std::uint16_t>(font.xHeight));
        put16(out, static_cast<std::uint16_t>(font.capHeight));
        put16(out, 0);
        put16(out, 0x20);
        put16(out, 0);
    }
    return out;
}

Bytes postTable() {
    Bytes out;
    put32(out, 0x00030000);
    for (int i = 0; i < 7; ++i) put32(out, 0);
    return out;
}

/// A simple glyph of rectangles, each a clockwise contour of four on-curve points.
Bytes glyphData(const std::vector<Box>& boxes) {
    Bytes out;
    // An empty outline gives a zero-length glyph, which loca marks with two equal offsets in a
    // row.
    if (boxes.empty()) return out;
    std::int16_t xMin = 0x7FFF, yMin = 0x7FFF, xMax = -0x7FFF, yMax = -0x7FFF;
    for (const Box& box : boxes) {
        xMin = std::min(xMin, box.left), yMin = std::min(yMin, box.bottom);
        xMax = std::max(xMax, box.right), yMax = std::max(yMax, box.top);
    }
    put16(out, static_cast<std::uint16_t>(boxes.size()));
    for (const std::int16_t v : {xMin, yMin, xMax, yMax}) put16(out, static_cast<std::uint16_t>(v));
    // Each contour ends on its fourth point, so the end indices run 3, 7, 11, and so on.
    for (std::size_t i = 0; i < boxes.size(); ++i) put16(out, static_cast<std::uint16_t>(4 * i + 3));
    put16(out, 0);  // no instructions
    std::vector<std::pair<int, int>> points;
    for (const Box& box : boxes) {
        points.insert(
            points.end(),
            {{box.left, box.bottom}, {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}});
    }
    // The flag 0x01 alone marks a point on the curve with no short or repeat bits, so every
    // coordinate below takes 16 bits.
    for (std::size_t i = 0; i < points.size(); ++i) out.push_back(0x01);  // on curve, word coordinates
    int previous = 0;
    // Coordinates are stored as differences from the previous point, all x values first and then
    // all y values. std::exchange returns the old value while storing the new one. A box with left
    // 100 and right 900 gives x deltas of 100, 0, 800 and 0 for its first contour.
    for (const auto& point : points)
        put16(out, static_cast<std::uint16_t>(point.first - std::exchange(previous, point.first)));
    previous = 0;
    for (const auto& point : points)
        put16(out, static_cast<std::uint16_t>(point.second - std::exchange(previous, point.second)));
    return out;
}

}  // namespace

Bytes SyntheticFont::build() const {
    Bytes glyf, loca;
    for (std::size_t glyph = 0; glyph < advances.size(); ++glyph) {
        // Each glyph's loca entry is its start in glyf, and the final entry marks the end, so
        // glyph i spans loca[i] to loca[i + 1]. Glyphs past the outlines get no data.
        put32(loca, static_cast<std::uint32_t>(glyf.size()));
        const Bytes data = glyph < outlines.size() ? glyphData(outlines[glyph]) : Bytes();
        glyf.insert(glyf.end(), data.begin(), data.end());
        padTo4(glyf);
    }
    put32(loca, static_cast<std::uint32_t>(glyf.size()));

    std::map<std::string, Bytes> tables = {{"head", headTable(*this)},
                                           {"hhea", hheaTable(*this)},
                                           {"maxp", maxpTable(*this)},
                                           {"hmtx", hmtxTable(*this)},
                                           {"OS/2", os2Table(*this)},
                                           {"post", postTable()},
                                           {"loca", loca},
                                           {"glyf", glyf}};
    // cmap and name are added only when they are set, so a font can be built without either.
    if (!cmap.empty()) tables["cmap"] = cmap;
    if (!name.empty()) tables["name"] = name;

    Bytes out;
    put32(out, 0x00010000);
    put16(out, static_cast<std::uint16_t>(tables.size()));
    for (int i = 0; i < 3; ++i) put16(out, 0);  // search hints, unused by readers
    // The directory is a 12-byte header plus 16 bytes per table. Offsets advance by each table's
    // padded size, which matches the padding added below. With eight tables, for example, the
    // first starts at 140.
    std::uint32_t offset = static_cast<std::uint32_t>(12 + 16 * tables.size());
    for (const auto& [tag, bytes] : tables) {  // std::map keeps the tags sorted, as the directory wants
        for (const char c : tag) out.push_back(static_cast<std::uint8_t>(c));
        put32(out, 0);  // checksum, unchecked
        put32(out, offset);
        put32(out, static_cast<std::uint32_t>(bytes.size()));
        offset += static_cast<std::uint32_t>((bytes.size() + 3) / 4 * 4);
    }
    for (const auto& entry : tables) {
        out.insert(out.end(), entry.second.begin(), entry.second.end());
        padTo4(out);
    }
    return out;
}

Bytes cmapTable(const std::vector<Subtable>& subtables) {
    Bytes out;
    put16(out, 0);
    put16(out, static_cast<std::uint16_t>(subtables.size()));
    // A 4-byte header plus 8 bytes per record, with the subtables added unpadded in order; two
    // records put the first subtable at 20.
    std::uint32_t offset = static_cast<std::uint32_t>(4 + 8 * subtables.size());
    for (const Subtable& subtable : subtables) {
        put16(out, subtable.platform);
        put16(out, subtable.encoding);
        put32(out, offset);
        offset += static_cast<std::uint32_t>(subtable.bytes.size());
    }
    for (const Subtable& subtable : subtables)
        out.insert(out.end(), subtable.bytes.begin(), subtable.bytes.end());
    return out;
}

Bytes format4(const std::vector<Segment>& given) {
    std::vector<Segment> segments = given;
    // Format 4 needs a closing 0xFFFF segment; delta 1 maps 0xFFFF to glyph 0.
    segments.push_back({0xFFFF, 0xFFFF, 1});
    const auto segCount = static_cast<std::uint16_t>(segments.size());
    Bytes glyphArray;
    std::vector<std::uint16_t> rangeOffsets;
    for (std::uint16_t i = 0; i < segCount; ++i) {
        if (segments[i].glyphs.empty()) {
            rangeOffsets.push_back(0);
            continue;
        }
        // From this segment's own range-offset word to its first entry in the glyph array.
        rangeOffsets.push_back(static_cast<std::uint16_t>(2 * (segCount - i) + glyphArray.size()));
        for (const std::uint16_t glyph : segments[i].glyphs) put16(glyphArray, glyph);
    }
    Bytes out;
    put16(out, 4);
    // 14 header bytes, the 2-byte pad and four arrays of 2 * segCount bytes each, plus the glyph
    // array.
    put16(out, static_cast<std::uint16_t>(16 + 8 * segCount + glyphArray.size()));
    put16(out, 0);  // language
    put16(out, 2 * segCount);
    for (int i = 0; i < 3; ++i) put16(out, 0);  // search hints
    for (const Segment& s : segments) put16(out, s.end);
    put16(out, 0);  // pad
    for (const Segment& s : segments) put16(out, s.start);
    for (const Segment& s : segments) put16(out, static_cast<std::uint16_t>(s.delta));
    for (const std::uint16_t r : rangeOffsets) put16(out, r);
    out.insert(out.end(), glyphArray.begin(), glyphArray.end());
    return out;
}

Bytes format12(const std::vector<Group>& groups) {
    Bytes out;
    put16(out, 12);
    // The reserved word; the choice test sets its low byte, and that subtable is then passed over.
    put16(out, 0);
    // A 16-byte header, then 12 bytes per group.
    put32(out, static_cast<std::uint32_t>(16 + 12 * groups.size()));
    put32(out, 0);  // language
    put32(out, static_cast<std::uint32_t>(groups.size()));
    for (const Group& g : groups) {
        put32(out, g.start);
        put32(out, g.end);
        put32(out, g.startGlyph);
    }
    return out;
}

Bytes format6(std::uint16_t firstCode, const std::vector<std::uint16_t>& glyphs) {
    Bytes out;
    put16(out, 6);
    // A 10-byte header, then 2 bytes per glyph.
    put16(out, static_cast<std::uint16_t>(10 + 2 * glyphs.size()));
    put16(out, 0);
    put16(out, firstCode);
    put16(out, static_cast<std::uint16_t>(glyphs.size()));
    for (const std::uint16_t g : glyphs) put16(out, g);
    return out;
}

Bytes nameTable(const std::vector<NameRecord>& records, std::uint16_t format) {
    Bytes out, storage;
    put16(out, format);
    put16(out, static_cast<std::uint16_t>(records.size()));
    // Strings start after the 6-byte header and 12 bytes per record, plus format 1's language-tag
    // count; one record in format 0 puts them at 18.
    const std::size_t storageOffset = 6 + 12 * records.size() + (format == 1 ? 2 : 0);
    put16(out, static_cast<std::uint16_t>(storageOffset));
    for (const NameRecord& r : records) {
        for (const std::uint16_t v : {r.platform, r.encoding, r.language, r.nameID}) put16(out, v);
        put16(out, static_cast<std::uint16_t>(r.text.size()));
        // Each offset is relative to the start of storage, and strings are packed without padding.
        put16(out, static_cast<std::uint16_t>(storage.size()));
        storage.insert(storage.end(), r.text.begin(), r.text.end());
    }
    if (format == 1) put16(out, 0);  // no language tags
    out.insert(out.end(), storage.begin(), storage.end());
    return out;
}

Bytes utf16BigEndian(const std::u16string& text) {
    Bytes out;
    for (const char16_t unit : text) put16(out, unit);
    return out;
}

Bytes withByte(Bytes bytes, std::size_t offset, std::uint8_t value) {
    // at throws std::out_of_range for an offset past the end.
    bytes.at(offset) = value;
    return bytes;
}

SyntheticFont monospaceFont() {
    SyntheticFont font;
    // Glyph 0 has no character, glyphs 1 to 95 stand for 0x20 to 0x7E, and glyph 96 is the
    // ellipsis.
    constexpr std::uint16_t kGlyphs = 97;
    font.advances.assign(kGlyphs, 1000);
    font.outlines.assign(kGlyphs, {{100, 0, 900, 700}});
    // Glyph 1 is 0x20 minus 0x1F, the space.
    font.outlines[1].clear();  // the space
    font.outlines['T' - 0x1F] = {{100, 600, 900, 700}, {450, 0, 550, 600}};
    font.outlines[96] = {{100, 0, 900, 100}};  // the ellipsis: a low bar
    // Delta -0x1F maps 0x20 to 1; the second segment maps U+2026 to 96.
    font.cmap = cmapTable({{3, 1, format4({{0x20, 0x7E, -0x1F}, {0x2026, 0x2026, 96 - 0x2026}})}});
    return font;
}

SyntheticFont monospaceFontWithAdvance(char16_t character, std::uint16_t advance) {
    SyntheticFont font = monospaceFont();
    // Only printable ASCII or U+2026 gives an index inside the 97 advances.
    font.advances[character == 0x2026 ? 96 : character - 0x1F] = advance;
    return font;
}

}  // namespace glyphlabel::testing
