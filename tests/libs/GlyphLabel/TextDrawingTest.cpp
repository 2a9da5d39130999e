#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/GlyphLabel/GlyphLabelStringDrawing.h"
#include "libs/GlyphLabel/ZFont.h"
#include "platform/graphics/BitmapContext.h"
#include "tests/libs/GlyphLabel/TestFonts.h"
#include "tests/support/LargestAllocation.h"

namespace glyphlabel {
namespace {

using namespace testing;
using platform::BitmapContext;
using platform::BitmapLayout;
using platform::CGRect;
using platform::CGRectMake;
using platform::Color;
using platform::Ref;

/// The monospace test font with glyph boxes filling their whole cell, so ink edges are the
/// text's edges.
SyntheticFont fullCellFont() {
    SyntheticFont font = monospaceFont();
    for (auto& outline : font.outlines) {
        if (outline.size() == 1) outline = {{0, 0, 1000, 700}};
    }
    return font;
}

class TextDrawingTest : public ::testing::Test {
protected:
    TestFonts fonts_;
};

/// DejaVu Sans with its em made `unitsPerEm` units (legal from 16 on), so that every glyph comes out
/// 2048 / unitsPerEm times its usual size.
Ref<platform::Font> dejaVuWithEm(const TestFonts& fonts, std::uint16_t unitsPerEm) {
    std::string bytes = fonts.folder().read(kDejaVuSansPath);
    const auto at = [&](std::size_t offset) {
        return std::uint32_t(std::uint8_t(bytes[offset])) << 24 |
               std::uint32_t(std::uint8_t(bytes[offset + 1])) << 16 |
               std::uint32_t(std::uint8_t(bytes[offset + 2])) << 8 | std::uint8_t(bytes[offset + 3]);
    };
    const std::size_t tables = at(4) >> 16;
    for (std::size_t entry = 12; entry < 12 + 16 * tables; entry += 16) {
        if (bytes.compare(entry, 4, "head") != 0) continue;
        const std::size_t field = at(entry + 8) + 18;
        bytes[field] = char(unitsPerEm >> 8);
        bytes[field + 1] = char(unitsPerEm & 0xFF);
    }
    return platform::Font::fontWithPath(
        fonts.folder().writeText("em" + std::to_string(unitsPerEm) + ".ttf", bytes));
}

TEST_F(TextDrawingTest, GlyphsFarLargerThanTheContextCostNoMoreThanWhatTheyCover) {
    if (!testsupport::LargestAllocation::available()) GTEST_SKIP() << "needs the sanitizer's heap hooks";
    Ref<platform::Font> font = dejaVuWithEm(fonts_, 16);
    ASSERT_TRUE(font);
    InkBuffer ink(128, 64);
    BitmapContext context(ink.pixels.data(), ink.width, ink.height, BitmapLayout::A8);
    const std::string label = "The quick brown fox jumps over the lazy dog, then naps by the river bank";
    const testsupport::LargestAllocation watch;
    drawInRect(context, label, CGRectMake(0, 0, 128, 64), ZFont::fontWithCGFont(font, 20));
    // One of these glyphs drawn whole is about 2,500 pixels square.
    EXPECT_LT(watch.bytes(), std::size_t{256} << 10);
}

TEST_F(TextDrawingTest, AGlyphCutByTheContextsEdgeKeepsThePixelsInside) {
    Ref<platform::Font> font = platform::Font::fontWithPath(kDejaVuSansPath);
    ASSERT_TRUE(font);
    // The same text in a small context and, 50 pixels further right and down, in a large one.
    InkBuffer small(12, 10), large(100, 100);
    BitmapContext smallContext(small.pixels.data(), small.width, small.height, BitmapLayout::A8);
    BitmapContext largeContext(large.pixels.data(), large.width, large.height, BitmapLayout::A8);
    drawAtPoint(smallContext, "Wg", {-7.25f, -6}, font.get(), 24);
    drawAtPoint(largeContext, "Wg", {42.75f, 44}, font.get(), 24);
    bool inked = false;
    for (unsigned y = 0; y < small.height; ++y) {
        for (unsigned x = 0; x < small.width; ++x) {
            EXPECT_EQ(large.at(x + 50, y + 50), small.at(x, y)) << x << "," << y;
            inked = inked || small.at(x, y) != 0;
        }
    }
    EXPECT_TRUE(inked);
}

TEST_F(TextDrawingTest, TheFirstRowIsTheTopOfTheText) {
    ZFont* font = ZFont::fontWithCGFont(fonts_.load(monospaceFont()), 20);
    InkBuffer ink(40, 30);
    BitmapContext context(ink.pixels.data(), ink.width, ink.height, BitmapLayout::A8);
    drawInRect(context, "T", CGRectMake(0, 0, 40, 30), font);
    // Ascender 16: the bar (600 to 700 units, 12 to 14 points up) fills rows 2 and 3, the stem
    // (4.5 points wide about x = 10) the rows down to the baseline.
    EXPECT_EQ(CGRectMake(2, 2, 16, 14), ink.inkBounds());
    EXPECT_EQ(std::make_pair(2u, 18u), ink.inkColumns(2, 4));
    EXPECT_EQ(std::make_pair(9u, 11u), ink.inkColumns(4, 16));

    InkBuffer moved(40, 30);
    BitmapContext movedContext(moved.pixels.data(), moved.width, moved.height, BitmapLayout::A8);
    drawAtPoint(movedContext, "T", {5, 3}, font);
    EXPECT_EQ(CGRectMake(7, 5, 16, 14), moved.inkBounds());
}

TEST_F(TextDrawingTest, AlignmentPlacesEachLineInTheBox) {
    ZFont* font = ZFont::fontWithCGFont(fonts_.load(fullCellFont()), 10);
    struct Case {
        TextAlignment alignment;
        std::pair<unsigned, unsigned> first, second;
    } cases[] = {
        {TextAlignment::Left, {0, 20}, {0, 40}},
        {TextAlignment::Center, {40, 60}, {30, 70}},  // by the box's width, not the widest line's
        {TextAlignment::Right, {80, 100}, {60, 100}},
    };
    for (const Case& c : cases) {
        InkBuffer ink(100, 20);
        BitmapContext context(ink.pixels.data(), ink.width, ink.height, BitmapLayout::A8);
        drawInRect(context, "ab\nabcd", CGRectMake(0, 0, 100, 20), font, LineBreakMode::WordWrap,
                   c.alignment);
        EXPECT_EQ(c.first, ink.inkColumns(0, 10)) << int(c.alignment);
        EXPECT_EQ(c.second, ink.inkColumns(10, 20)) << int(c.alignment);
    }
}

TEST_F(TextDrawingTest, AnUnboxedTextWithALineFeedIsMeasuredAsItIsDrawn) {
    ZFont* font = ZFont::fontWithCGFont(fonts_.load(fullCellFont()), 10);
    const std::string text = "abcd\nab";
    // Measured without a box by the same line rule as drawing, the text is two lines high...
    const platform::CGSize size = sizeWithZFont(text, font, kUnboundedSize);
    EXPECT_EQ(40, size.width);
    EXPECT_EQ(20, size.height);
    // ...so a buffer of that size holds both lines, centred.
    InkBuffer ink(unsigned(size.width), unsigned(size.height));
    BitmapContext context(ink.pixels.data(), ink.width, ink.height, BitmapLayout::A8);
    drawInRect(context, text, CGRectMake(0, 0, size.width, size.height), font, LineBreakMode::WordWrap,
               TextAlignment::Center);
    EXPECT_EQ(std::make_pair(0u, 40u), ink.inkColumns(0, 10));
    EXPECT_EQ(std::make_pair(10u, 30u), ink.inkColumns(10, 20));
}

TEST_F(TextDrawingTest, RunsDrawInTheirColoursOverTheirBackgroundWithUnderlines) {
    ZFont* font = ZFont::fontWithCGFont(fonts_.load(monospaceFont()), 10);
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    const std::vector<Ref<ZAttributeRun>> runs = {
        Ref<ZAttributeRun>::adopt(new ZAttributeRun(0, {{ZFontAttributeName, Ref<ZFont>(font)},
                                                        {ZForegroundColorAttributeName, red},
                                                        {ZBackgroundColorAttributeName, green}})),
        Ref<ZAttributeRun>::adopt(new ZAttributeRun(2, {{ZFontAttributeName, Ref<ZFont>(font)},
                                                        {ZForegroundColorAttributeName, blue},
                                                        {ZUnderlineStyleAttributeName, 1.0}})),
        // Only the low byte of the style counts: 256 is no underline.
        Ref<ZAttributeRun>::adopt(new ZAttributeRun(
            3, {{ZFontAttributeName, Ref<ZFont>(font)}, {ZUnderlineStyleAttributeName, 256.0}})),
    };
    std::vector<std::uint8_t> pixels(60 * 20 * 4);
    BitmapContext context(pixels.data(), 60, 20, BitmapLayout::PremultipliedRGBA);
    const auto pixel = [&](unsigned x, unsigned y) {
        const std::uint8_t* p = &pixels[(std::size_t{y} * 60 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    drawTextInRect(context, CGRectMake(0, 5, 60, 20), u"abcd", runs, LineBreakMode::WordWrap,
                   TextAlignment::Left, 0, false);
    // Line top 5, baseline 13; glyph boxes 1 to 9 across each cell, rows 6 to 12.
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), pixel(5, 9));  // 'a' in red
    EXPECT_EQ((std::vector<int>{0, 255, 0, 255}), pixel(0, 9));  // its background, the whole line high
    EXPECT_EQ((std::vector<int>{0, 255, 0, 255}), pixel(10, 14));
    EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), pixel(25, 9));   // 'c' in blue
    EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), pixel(20, 13));  // its underline, on the baseline
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), pixel(20, 14));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 255}), pixel(35, 9));  // 'd' in the default black
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), pixel(30, 13));   // and not underlined
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), pixel(0, 4));     // above the box
}

TEST_F(TextDrawingTest, PlainTextTakesTheContextsFillColour) {
    ZFont* font = ZFont::fontWithCGFont(fonts_.load(monospaceFont()), 10);
    std::vector<std::uint8_t> pixels(20 * 10 * 4);
    BitmapContext context(pixels.data(), 20, 10, BitmapLayout::PremultipliedRGBA);
    context.setFillColor({0, 1, 0, 0.5f});
    drawInRect(context, "a", CGRectMake(0, 0, 20, 10), font);
    EXPECT_EQ((std::vector<std::uint8_t>{0, 128, 0, 128}),
              std::vector<std::uint8_t>(&pixels[(4 * 20 + 5) * 4], &pixels[(4 * 20 + 5) * 4 + 4]));
}

TEST_F(TextDrawingTest, TheDebianFontStandsOnItsBaselineBelowTheAscender) {
    ZFont* font = ZFont::fontWithCGFont(platform::Font::fontWithPath(kDejaVuSansPath), 24);
    ASSERT_NE(nullptr, font);
    const platform::CGSize size = sizeWithZFont("HH", font);
    InkBuffer ink(unsigned(size.width), unsigned(size.height));
    BitmapContext context(ink.pixels.data(), ink.width, ink.height, BitmapLayout::A8);
    drawInRect(context, "HH", CGRectMake(0, 0, size.width, size.height), font);
    const CGRect bounds = ink.inkBounds();
    // Anti-aliased edges may reach one pixel beyond the cap height and the baseline.
    EXPECT_NEAR(font->ascender() - font->capHeight(), bounds.origin.y, 1);
    EXPECT_NEAR(font->ascender(), bounds.origin.y + bounds.size.height, 1);
    EXPECT_LT(bounds.origin.x + bounds.size.width, size.width);
}

}  // namespace
}  // namespace glyphlabel
