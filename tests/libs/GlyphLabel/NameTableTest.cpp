/*
 * Tests readNameTableEntry on name tables built with nameTable. It checks which record is chosen
 * for a name id, which platform and encoding pairs are decoded (Windows Unicode, the Unicode
 * platform and Mac Roman, as the expected strings show), and that format 1 is read while malformed
 * tables give nullopt. The last test checks that ZFont takes its names from a font's name table,
 * using a synthetic font and DejaVu Sans.
 */
#include <gtest/gtest.h>

#include "libs/GlyphLabel/NameTable.h"
#include "libs/GlyphLabel/ZFont.h"
#include "tests/libs/GlyphLabel/SyntheticFont.h"
#include "tests/libs/GlyphLabel/TestFonts.h"

namespace glyphlabel {
namespace {

using namespace testing;

// One byte per char, unconverted, for Mac Roman records.
Bytes latin(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(NameTable, TakesTheFirstRecordOfTheIdInAnEncodingItReads) {
    struct Case {
        const char* name;
        std::vector<NameRecord> records;
        std::optional<std::string> family;
    } cases[] = {
        {"Windows Unicode", {{3, 1, 0x409, 1, utf16BigEndian(u"Fam\u00EFly")}}, "Fam\u00EFly"},
        {"Unicode platform", {{0, 3, 0, 1, utf16BigEndian(u"Uni \U0001F600")}}, "Uni \U0001F600"},
        {"Mac Roman", {{1, 0, 0, 1, latin("Caf\x8E \xC9")}}, "Caf\u00E9 \u2026"},
        {"Mac encoding 1 skipped",
         {{1, 1, 0, 1, latin("Skip")}, {3, 1, 0x409, 1, utf16BigEndian(u"Kept")}},
         "Kept"},
        {"Windows symbol skipped", {{3, 0, 0x409, 1, utf16BigEndian(u"Skip")}}, std::nullopt},
        {"other ids passed over",
         {{3, 1, 0x409, 4, utf16BigEndian(u"Full")}, {3, 1, 0x409, 1, utf16BigEndian(u"F")}},
         "F"},
        {"first accepted wins",
         {{1, 0, 0, 1, latin("Mac")}, {3, 1, 0x409, 1, utf16BigEndian(u"Win")}},
         "Mac"},
        {"no such id", {{3, 1, 0x409, 2, utf16BigEndian(u"Regular")}}, std::nullopt},
    };
    // nullopt when no record of id 1 is in an encoding the reader accepts.
    for (const Case& c : cases) EXPECT_EQ(c.family, readNameTableEntry(nameTable(c.records), 1)) << c.name;
}

TEST(NameTable, ReadsFormatOneAndRefusesWhatDoesNotFit) {
    const std::vector<NameRecord> records = {{3, 1, 0x409, 1, utf16BigEndian(u"Family")}};
    EXPECT_EQ("Family", readNameTableEntry(nameTable(records, 1), 1));

    // In this one-record table the 6-byte header is followed by a record at bytes 6 to 17. Byte 1
    // is the format's low byte and byte 4 the storage offset's high byte, and cutting at 12 splits
    // the record.
    const Bytes good = nameTable(records);
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"format 2", withByte(good, 1, 2)},
        {"records past the end", Bytes(good.begin(), good.begin() + 12)},
        {"string past the end", Bytes(good.begin(), good.end() - 1)},
        {"storage offset past the end", withByte(good, 4, 0xFF)},
        {"empty", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(std::nullopt, readNameTableEntry(c.bytes, 1)) << c.name;
}

TEST(NameTable, FontNamesComeFromTheNameTableOfTheFont) {
    TestFonts fonts;
    SyntheticFont synthetic = monospaceFont();
    // The table holds ids 1 and 6 only, so fontName finds nothing and stays nullopt.
    synthetic.name =
        nameTable({{3, 1, 0x409, 1, utf16BigEndian(u"Synthetic")}, {1, 0, 0, 6, latin("Synthetic-Regular")}});
    auto font = platform::Ref<ZFont>(ZFont::fontWithCGFont(fonts.load(synthetic), 10));
    EXPECT_EQ("Synthetic", font->familyName());
    EXPECT_EQ(std::nullopt, font->fontName());
    EXPECT_EQ("Synthetic-Regular", font->postScriptName());

    // An empty name leaves the table out of the built font entirely.
    synthetic.name.clear();
    auto nameless = platform::Ref<ZFont>(ZFont::fontWithCGFont(fonts.load(synthetic), 10));
    EXPECT_EQ(std::nullopt, nameless->familyName());

    auto dejaVu =
        platform::Ref<ZFont>(ZFont::fontWithCGFont(platform::Font::fontWithPath(kDejaVuSansPath), 10));
    EXPECT_EQ("DejaVu Sans", dejaVu->familyName());
    EXPECT_EQ("DejaVuSans", dejaVu->postScriptName());
}

}  // namespace
}  // namespace glyphlabel
