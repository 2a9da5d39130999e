/*
 * Checks ZAttributeRun as a value: a run pairs a start index with an attribute map. Copies are
 * separate objects that still compare equal, and equality needs the same index and the same
 * attribute values, with fonts compared by underlying font and point size. The tests also pin the
 * description format and the defaults getValueOrDefaultForRun gives for attributes a run lacks.
 */
#include <gtest/gtest.h>

#include <regex>

#include "libs/GlyphLabel/ZAttributeRun.h"
#include "tests/libs/GlyphLabel/TestFonts.h"

namespace glyphlabel {
namespace {

using namespace testing;
using platform::Color;
using platform::Ref;

TEST(ZAttributeRun, CopiesCompareEqualAndFontsCompareByFontAndSize) {
    TestFonts fonts;
    const Ref<platform::Font> cgFont = fonts.load(monospaceFont());
    Ref<ZAttributeRun> run = ZAttributeRun::attributeRunWithIndex(
        3, {{ZFontAttributeName, Ref<ZFont>(ZFont::fontWithCGFont(cgFont, 10))},
            {ZUnderlineStyleAttributeName, 1.0}});
    const Ref<ZAttributeRun> copy = Ref<ZAttributeRun>::adopt(run->copy());
    EXPECT_NE(run.get(), copy.get());
    EXPECT_TRUE(run->isEqual(copy));
    // The new run gets its own ZFont, built separately from the same font at the same size. It is
    // still equal, so fonts are compared by content and not by pointer.
    EXPECT_TRUE(run->isEqual(Ref<ZAttributeRun>::adopt(
        new ZAttributeRun(3, {{ZFontAttributeName, Ref<ZFont>(ZFont::fontWithCGFont(cgFont, 10))},
                              {ZUnderlineStyleAttributeName, 1.0}}))));

    // Each of the next three runs differs from run in one respect only: the underline value, then
    // the index, then the font size.
    EXPECT_FALSE(run->isEqual(Ref<ZAttributeRun>::adopt(
        new ZAttributeRun(3, {{ZFontAttributeName, Ref<ZFont>(ZFont::fontWithCGFont(cgFont, 10))},
                              {ZUnderlineStyleAttributeName, 0.0}}))));
    EXPECT_FALSE(run->isEqual(Ref<ZAttributeRun>::adopt(new ZAttributeRun(4, run->attributes()))));
    EXPECT_FALSE(run->isEqual(Ref<ZAttributeRun>::adopt(
        new ZAttributeRun(3, {{ZFontAttributeName, Ref<ZFont>(ZFont::fontWithCGFont(cgFont, 11))},
                              {ZUnderlineStyleAttributeName, 1.0}}))));
    // Comparing with an object of another class gives false rather than failing.
    EXPECT_FALSE(run->isEqual(cgFont));
}

TEST(ZAttributeRun, DescribesItsIndexAndAttributes) {
    Ref<ZAttributeRun> run = Ref<ZAttributeRun>::adopt(new ZAttributeRun(
        7, {{ZUnderlineStyleAttributeName, 1.0}, {ZForegroundColorAttributeName, Color{1, 0, 0, 1}}}));
    // The attributes were given underline first, yet foreground is described first, so names come
    // out sorted. The 0x[0-9a-f]+ part matches the run's address.
    EXPECT_TRUE(
        std::regex_match(run->description(), std::regex("<ZAttributeRun: 0x[0-9a-f]+ index=7 attributes=\\{"
                                                        "ZForegroundColorAttributeName=RGBA\\(1, 0, 0, 1\\) "
                                                        "ZUnderlineStyleAttributeName=1\\}>")))
        << run->description();
}

TEST(ZAttributeRun, MissingAttributesTakeTheirDefaults) {
    const Ref<ZAttributeRun> plain = Ref<ZAttributeRun>::adopt(new ZAttributeRun());
    EXPECT_EQ(0u, plain->index());
    EXPECT_EQ(Color::black(),
              std::get<Color>(*getValueOrDefaultForRun(*plain, ZForegroundColorAttributeName)));
    EXPECT_EQ(Color::clear(),
              std::get<Color>(*getValueOrDefaultForRun(*plain, ZBackgroundColorAttributeName)));
    EXPECT_EQ(0.0, std::get<double>(*getValueOrDefaultForRun(*plain, ZUnderlineStyleAttributeName)));
    // The default font is a real 12-point ZFont, so the pointer is checked before it is used.
    const ZFont* font = std::get<Ref<ZFont>>(*getValueOrDefaultForRun(*plain, ZFontAttributeName)).get();
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(12, font->pointSize());
    // A name with no default yields nullptr, which callers must check before dereferencing, as the
    // lines above do.
    EXPECT_EQ(nullptr, getValueOrDefaultForRun(*plain, "NoSuchAttribute"));
}

}  // namespace
}  // namespace glyphlabel
