/*
 * Checks that a ZFont scales a font's design units by point size over units-per-em, rounding up
 * above the baseline and down below it. It also checks that heights missing from the font's table
 * are measured from glyph boxes instead. Two fonts are equal only when they share the same font
 * object and size, and fontWithSize returns the receiver when the size is unchanged. Batches of
 * glyph advances succeed only if every glyph exists in the font.
 */
#include <gtest/gtest.h>

#include "libs/GlyphLabel/ZFont.h"
#include "platform/graphics/UIFont.h"
#include "tests/libs/GlyphLabel/TestFonts.h"
#include "tests/support/Expect.h"

namespace glyphlabel {
namespace {

using namespace testing;
using platform::Ref;

TEST(ZFont, MetricsScaleFontUnitsAndRoundAwayFromTheBaseline) {
    TestFonts fonts;
    SyntheticFont synthetic = monospaceFont();
    synthetic.unitsPerEm = 2048;
    synthetic.ascender = 1901;   // x 13/2048 = 12.07 -> 13
    synthetic.descender = -483;  // -3.07 -> -4
    synthetic.capHeight = 1493;  // 9.48 -> 10
    synthetic.xHeight = 1120;    // 7.11 -> 8
    Ref<ZFont> font = ZFont::fontWithCGFont(fonts.load(synthetic), 13);
    ASSERT_NE(nullptr, font.get());
    // The ratio is point size over units-per-em; each metric below is its design value times this
    // ratio.
    EXPECT_FLOAT_EQ(13.0f / 2048, font->ratio());
    EXPECT_EQ(13, font->ascender());
    EXPECT_EQ(-4, font->descender());
    EXPECT_EQ(10, font->capHeight());
    EXPECT_EQ(8, font->xHeight());
    // Leading is ascender minus descender after rounding: 13 - (-4) = 17.
    EXPECT_EQ(17, font->leading());
}

TEST(ZFont, HeightsMissingFromTheFontAreMeasuredOnItsGlyphs) {
    TestFonts fonts;
    SyntheticFont synthetic = monospaceFont();
    synthetic.os2CarriesHeights = false;
    // Glyph indices in the synthetic font are the character code minus 0x1F, as these tests index
    // them.
    synthetic.outlines['x' - 0x1F] = {{100, 0, 900, 450}};
    Ref<ZFont> font = ZFont::fontWithCGFont(fonts.load(synthetic), 10);
    EXPECT_EQ(7, font->capHeight());  // the 'H' box, 700 high
    EXPECT_EQ(5, font->xHeight());    // 450 -> 4.5 -> 5
}

TEST(ZFont, EqualityAndSizes) {
    TestFonts fonts;
    const Ref<platform::Font> cgFont = fonts.load(monospaceFont());
    Ref<ZFont> font = ZFont::fontWithCGFont(cgFont, 10);
    Ref<ZFont> twin = ZFont::fontWithCGFont(cgFont, 10);
    EXPECT_NE(font.get(), twin.get());
    EXPECT_TRUE(font->isEqual(twin));
    EXPECT_FALSE(font->isEqual(ZFont::fontWithCGFont(cgFont, 11)));
    // A second load of the same synthetic font is a different font object, so it is unequal even
    // at the same size.
    EXPECT_FALSE(font->isEqual(ZFont::fontWithCGFont(fonts.load(monospaceFont()), 10)));
    EXPECT_FALSE(font->isEqual(cgFont));

    EXPECT_EQ(font.get(), font->fontWithSize(10));
    ZFont* larger = font->fontWithSize(20);
    EXPECT_EQ(cgFont.get(), larger->cgFont());
    EXPECT_EQ(20, larger->pointSize());
    EXPECT_ASSERTION(font->fontWithSize(0), "Invalid parameter not satisfying: fontSize > 0.0");
    EXPECT_EQ(nullptr, ZFont::fontWithCGFont(nullptr, 10));
}

TEST(ZFont, PlatformFontsAreFoundByName) {
    ZFont* system = ZFont::fontWithUIFont(platform::UIFont::systemFontOfSize(12));
    ASSERT_NE(nullptr, system);
    EXPECT_EQ(12, system->pointSize());
    EXPECT_EQ("DejaVu Sans", system->familyName());
    EXPECT_EQ(nullptr, ZFont::fontWithUIFont(platform::UIFont::fontWithName("NoSuchFont", 12)));
    EXPECT_ASSERTION(ZFont::fontWithUIFont(nullptr), "Invalid parameter not satisfying: uiFont != nil");
}

TEST(ZFont, AdvancesAreScaledAndZeroWhenTheFontHasNone) {
    TestFonts fonts;
    SyntheticFont synthetic = monospaceFontWithAdvance('i', 250);
    Ref<ZFont> font = ZFont::fontWithCGFont(fonts.load(synthetic), 10);
    // More glyphs than one slice of the stack buffer.
    std::vector<std::uint16_t> glyphs(300, 'a' - 0x1F);
    glyphs[299] = 'i' - 0x1F;
    std::vector<float> advances(glyphs.size(), -1);
    // The font is size 10, so the monospace advance comes out as 10 and the 250-unit 'i' as 2.5.
    EXPECT_TRUE(mapGlyphsToAdvancesInFont(*font, glyphs.size(), glyphs.data(), advances.data()));
    EXPECT_EQ(10, advances[0]);
    EXPECT_EQ(2.5, advances[299]);

    glyphs[150] = 500;  // past the font's glyphs
    // One glyph beyond the font fails the whole batch, and every advance is zeroed, including
    // those before and after index 150.
    EXPECT_FALSE(mapGlyphsToAdvancesInFont(*font, glyphs.size(), glyphs.data(), advances.data()));
    EXPECT_EQ(std::vector<float>(glyphs.size(), 0), advances);
}

}  // namespace
}  // namespace glyphlabel
