/*
 * Tests the cmap reader on tables built byte by byte with the SyntheticFont helpers. It checks
 * which subtable CmapTable::read chooses, that malformed bytes give a null table, and how format-4
 * and format-12 subtables turn UTF-16 text into glyph ids. It also checks that a real font's two
 * subtables agree over the whole basic plane. The helper map runs mapCharactersToGlyphsInFont and
 * trims its output to the count it reports. That count can be smaller than the number of code
 * units, because a surrogate pair gives one glyph.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "libs/GlyphLabel/CmapTable.h"
#include "tests/libs/GlyphLabel/SyntheticFont.h"
#include "tests/libs/GlyphLabel/TestFonts.h"

namespace glyphlabel {
namespace {

using namespace testing;

// Slots are prefilled with 0xEEEE so unwritten ones stand out; the resize then drops everything
// past the written count.
std::vector<std::uint16_t> map(const CmapTable* table, const std::u16string& text,
                               std::size_t* count = nullptr) {
    std::vector<std::uint16_t> glyphs(text.size(), 0xEEEE);
    std::size_t written = 0;
    mapCharactersToGlyphsInFont(table, text.data(), text.size(), glyphs.data(), &written);
    if (count) *count = written;
    glyphs.resize(written);
    return glyphs;
}

// A format-4 subtable mapping 'A' to glyph 4 and a format-12 one mapping 'A' to glyph 12 tell which
// of them was chosen.
const Bytes kFormat4 = format4({{'A', 'A', 4 - 'A'}});
// kFormat4's delta of 4 - 'A' maps 'A' to 4, because 'A' plus the delta is 4 modulo 65536.
const Bytes kFormat12 = format12({{'A', 'A', 12}});

// In these cases only a platform-0 record with a higher encoding displaces an earlier record; an
// equal encoding does not. Format-6 and 3/10 subtables are never used, and when nothing usable
// remains, read gives null.
TEST(CmapTableChoice, PicksTheFirstCandidateUnlessAPlatformZeroOneOfAHigherEncodingFollows) {
    struct Case {
        const char* name;
        std::vector<Subtable> subtables;
        int expectedGlyph;  // 0: no usable subtable
    } cases[] = {
        {"3/1 format 4 then 0/3 format 12", {{3, 1, kFormat4}, {0, 3, kFormat12}}, 12},
        {"0/3 format 12 then 3/1 format 4", {{0, 3, kFormat12}, {3, 1, kFormat4}}, 12},
        {"0/3 format 4 then 0/4 format 12", {{0, 3, kFormat4}, {0, 4, kFormat12}}, 12},
        {"0/4 format 12 then 0/3 format 4", {{0, 4, kFormat12}, {0, 3, kFormat4}}, 12},
        {"0/3 format 4 then 0/3 format 12", {{0, 3, kFormat4}, {0, 3, kFormat12}}, 4},
        {"only 3/10", {{3, 10, kFormat12}}, 0},
        {"only format 6", {{3, 1, format6('A', {6})}, {0, 3, format6('A', {6})}}, 0},
        {"1/0 format 6 skipped before 3/1 format 4", {{1, 0, format6('A', {6})}, {3, 1, kFormat4}}, 4},
        {"format 12 with a non-zero reserved word skipped",
         {{0, 4, withByte(kFormat12, 3, 1)}, {3, 1, kFormat4}},
         4},
    };
    for (const Case& c : cases) {
        // A null table means no usable subtable was found.
        const auto table = CmapTable::read(cmapTable(c.subtables));
        if (c.expectedGlyph == 0) {
            EXPECT_EQ(nullptr, table) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, table) << c.name;
        // 'A' comes back as 4 or 12, which tells which subtable read kept.
        EXPECT_EQ(std::vector<std::uint16_t>{std::uint16_t(c.expectedGlyph)}, map(table.get(), u"A"))
            << c.name;
    }
}

TEST(CmapTableChoice, MalformedTablesAreTreatedAsAbsent) {
    // In this one-record table the 4-byte header is followed by a record at bytes 4 to 11, and
    // bytes 8 to 11 are its 32-bit subtable offset. Byte 1 is the version's low byte and byte 3
    // the record count's low byte; setting byte 8, the offset's high byte, to 0x7F sends the
    // offset far past the end.
    const Bytes good = cmapTable({{3, 1, kFormat4}});
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"bad version", withByte(good, 1, 1)},
        {"records past the end", Bytes(good.begin(), good.begin() + 10)},
        {"subtable offset past the end", withByte(good, 8, 0x7F)},
        {"format-4 arrays cut short", Bytes(good.begin(), good.end() - 3)},
        // The record ends at 12; the group count's high byte is 12 bytes into the subtable.
        {"format-12 group count past the end", withByte(cmapTable({{0, 4, kFormat12}}), 12 + 12, 0x10)},
    };
    // Each broken variant must read as no table at all, not as a partial one.
    for (const Case& c : cases) EXPECT_EQ(nullptr, CmapTable::read(c.bytes)) << c.name;
}

// Without a table, every output slot is still written with 0 and the count comes back as 0.
TEST(CmapTableMapping, WithoutATableEveryGlyphIsZeroAndNoneIsCounted) {
    std::vector<std::uint16_t> glyphs(3, 0xEEEE);
    std::size_t count = 99;
    mapCharactersToGlyphsInFont(nullptr, u"abc", 3, glyphs.data(), &count);
    EXPECT_EQ(0u, count);
    EXPECT_EQ((std::vector<std::uint16_t>{0, 0, 0}), glyphs);
}

TEST(CmapTableMapping, Format4FollowsDeltasAndTheGlyphArray) {
    // The second segment uses a glyph array of {0, 7, 0xFFFF} with delta 5; format4 adds the
    // closing 0xFFFF segment itself.
    const auto table = CmapTable::read(cmapTable({{3, 1,
                                                   format4({
                                                       {'a', 'c', 10 - 'a'},
                                                       {'x', 'z', 5, {0, 7, 0xFFFF}},
                                                       {0xFFF0, 0xFFF0, 0x20},
                                                   })}}));
    ASSERT_NE(nullptr, table);
    struct Case {
        char16_t character;
        std::uint16_t glyph;
    } cases[] = {
        {'a', 10},      {'c', 12}, {'`', 0},  // below the first segment's start
        {'d', 0},                             // between segments
        {'x', 0},                             // a glyph-array entry of 0 stays 0 whatever the delta
        {'y', 12},                            // 7 + 5
        {'z', 4},                             // 0xFFFF + 5 wraps
        {0xFFF0, 0x10},                       // (0xFFF0 + 0x20) mod 65536
        {0xFFFE, 0},                          // only the closing segment ends after it, and it starts later
    };
    // Each character is mapped alone, so its glyph is always the first entry.
    for (const Case& c : cases) {
        EXPECT_EQ(c.glyph, map(table.get(), std::u16string(1, c.character))[0])
            << std::hex << int(c.character);
    }
}

// Delta 0 makes each basic-plane character its own glyph, so 'a' and 'b' come back as their codes.
// The pair's two units also lie inside the segment, yet they give a single glyph 0, and the count
// is 3 for 4 code units.
TEST(CmapTableMapping, Format4MapsASurrogatePairToOneMissingGlyph) {
    const auto table = CmapTable::read(cmapTable({{3, 1, format4({{0x20, 0xFFFD, 0}})}}));
    std::size_t count = 0;
    EXPECT_EQ((std::vector<std::uint16_t>{'a', 0, 'b'}), map(table.get(), u"a\U0001F600b", &count));
    EXPECT_EQ(3u, count);
}

TEST(CmapTableMapping, Format12CombinesSurrogatePairsAndLooksUpLoneOnesAsThemselves) {
    // 'A' to 'Z' start at glyph 1. The high-surrogate block starts at 100, so a lone high
    // surrogate maps through it, while lone low surrogates fall in no group.
    const auto table = CmapTable::read(cmapTable({{0, 4,
                                                   format12({
                                                       {'A', 'Z', 1},
                                                       {0xD800, 0xDBFF, 100},
                                                       {0x1F600, 0x1F64F, 2000},
                                                   })}}));
    ASSERT_NE(nullptr, table);
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::uint16_t> glyphs;
    } cases[] = {
        {"ASCII by the linear scan", u"AZ", {1, 26}},
        {"ASCII below every group", u"!", {0}},
        {"a pair is one glyph", u"A\U0001F600B", {1, 2000, 2}},
        {"a lone high surrogate at the end", u"A\xD801", {1, 101}},
        {"a high surrogate before a non-surrogate",
         u"\xD800"
         u"A",
         {100, 1}},
        {"a lone low surrogate", u"\xDC00", {0}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.glyphs, map(table.get(), c.text)) << c.name;
}

/// The glyph of `c` from the first group that does not end before it, the way the format defines it.
std::uint16_t referenceGlyph(const std::vector<Group>& groups, char32_t c) {
    // partition_point needs the groups sorted and not overlapping; it finds the first group whose
    // end is not below c. For example, with 'A'..'Z' starting at glyph 1, 'C' gives 1 + 2 = 3.
    const auto g =
        std::partition_point(groups.begin(), groups.end(), [c](const Group& g) { return g.end < c; });
    return g != groups.end() && g->start <= c ? static_cast<std::uint16_t>(g->startGlyph + (c - g->start))
                                              : 0;
}

TEST(CmapTableMapping, Format12SearchAgreesWithAPlainSearchOverTheGroups) {
    // Groups of varied widths with gaps between them, across the BMP and beyond.
    std::vector<Group> groups;
    // Widths run from 1 to 13 and gaps from 0 to 10, so some groups touch and glyph ids run on
    // across groups. i = 0 gives 0x20..0x20 and the next code 0x21; i = 1 gives width 8,
    // 0x21..0x28, then a gap of 5, so the next group starts at 0x2E.
    std::uint32_t code = 0x20, glyph = 1;
    for (int i = 0; code < 0x2FFFF; ++i) {
        const std::uint32_t width = 1 + (i * 7) % 13;
        groups.push_back({code, code + width - 1, glyph});
        glyph += width;
        code += width + (i * 5) % 11;
    }
    const auto table = CmapTable::read(cmapTable({{0, 4, format12(groups)}}));
    ASSERT_NE(nullptr, table);
    // Characters in order, backwards and jumping, so the search starts near and far from its last hit.
    std::u32string orders[3];
    // Every third code point up to 0x3000F, which passes the last group's end so misses above it
    // are checked too.
    for (char32_t c = 0; c < 0x30010; c += 3) orders[0].push_back(c);
    orders[1].assign(orders[0].rbegin(), orders[0].rend());
    // c becomes (c * 37 + step) mod 0x30000 with step rising by one each time: 0, 1, 39, and so
    // on. The list is capped just past 20000 entries.
    for (char32_t c = 0, step = 1; c < 0x30000; c = (c * 37 + step++) % 0x30000) {
        if (orders[2].size() > 20000) break;
        orders[2].push_back(c);
    }
    for (const std::u32string& characters : orders) {
        std::u16string text;
        for (const char32_t c : characters) {
            // Surrogate code points have no UTF-16 form of their own, so they are skipped both
            // here and when checking.
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            if (c < 0x10000) {
                text.push_back(static_cast<char16_t>(c));
            } else {
                // U+1F600 minus 0x10000 is 0xF600; its top ten bits give 0xD83D and its low ten
                // bits give 0xDE00.
                text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            }
        }
        const auto glyphs = map(table.get(), text);
        std::size_t g = 0;
        // g advances once per code point, since a pair maps to a single glyph.
        for (const char32_t c : characters) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            ASSERT_EQ(referenceGlyph(groups, c), glyphs[g++]) << std::hex << "U+" << unsigned(c);
        }
    }
}

TEST(CmapTableRealFont, TheDebianFontsFormat4AndFormat12MapsAgreeOverTheBasicPlane) {
    const auto font = platform::Font::fontWithPath(kDejaVuSansPath);
    ASSERT_NE(nullptr, font.get());
    const auto bytes = font->copyTable(platform::Font::tag("cmap"));
    ASSERT_TRUE(bytes);
    // Its records start with a platform-0 format-4 subtable and go on to a platform-0 encoding-4
    // format-12 one, which is chosen; cut the record count to 1 and the format-4 one is.
    const auto full = CmapTable::read(*bytes);
    // Byte 3 is the low byte of the record count in the cmap header.
    const auto basic = CmapTable::read(withByte(*bytes, 3, 1));
    ASSERT_NE(nullptr, full);
    ASSERT_NE(nullptr, basic);
    EXPECT_EQ(12, full->format());
    EXPECT_EQ(4, basic->format());

    std::u16string plane;
    // The whole basic plane except surrogates, so neither map meets a pair and each returns one
    // glyph per unit.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) plane.push_back(static_cast<char16_t>(c));
    }
    std::vector<std::uint16_t> fromFull(plane.size()), fromBasic(plane.size());
    ASSERT_EQ(plane.size(), full->mapCharacters(plane.data(), plane.size(), fromFull.data()));
    ASSERT_EQ(plane.size(), basic->mapCharacters(plane.data(), plane.size(), fromBasic.data()));
    EXPECT_EQ(fromBasic, fromFull);
    const auto ab = map(full.get(), u"AB\u4E00");  // no CJK in this font
    EXPECT_NE(0, ab[0]);
    EXPECT_NE(ab[0], ab[1]);
    EXPECT_EQ(0, ab[2]);
}

}  // namespace
}  // namespace glyphlabel
