/*
 * Checks line breaking, truncation and measurement with the monospace test font, in which every
 * glyph fills one 10-point cell, so expected sizes and pictures can be written by hand. Each case
 * is measured with no context, then drawn into an A8 buffer that picture reads back cell by cell,
 * and both results must match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/GlyphLabel/GlyphLabelStringDrawing.h"
#include "libs/GlyphLabel/ZFont.h"
#include "platform/graphics/BitmapContext.h"
#include "tests/libs/GlyphLabel/TestFonts.h"

namespace glyphlabel {
namespace {

using namespace testing;
using platform::CGSize;
using platform::Ref;

// U marks an unbounded box side, so a box of {U, U} sets neither a width nor a height limit.
constexpr float U = kUnboundedLength;

/// Lays text out in the monospace test font at 10 points: every glyph 10 wide, lines 10 high with
/// the baseline 8 below their top.
class TextLayoutTest : public ::testing::Test {
protected:
    // The picture covers 16 cells across and 8 lines down; anything drawn beyond that never shows
    // in it.
    static constexpr unsigned kPictureWidth = 160, kPictureHeight = 80;

    ZFont* font(float size = 10) { return ZFont::fontWithCGFont(cgFont_, size); }

    CGSize measure(const std::u16string& text, CGSize box, unsigned lines, LineBreakMode mode,
                   const std::vector<Ref<ZAttributeRun>>& runs) {
        // A null context asks only for the size; picture passes a real context with otherwise the
        // same arguments, so the two can be compared.
        return drawOrSizeTextConstrainedToSize(nullptr, text, runs, box, lines, mode, TextAlignment::Left,
                                               true);
    }

    /// Draws the text and reads each 10-point cell of each line back: '#' a glyph box, '_' the
    /// ellipsis' low bar, ' ' nothing; trailing blanks and empty lines dropped.
    std::vector<std::string> picture(const std::u16string& text, CGSize box, unsigned lines,
                                     LineBreakMode mode, const std::vector<Ref<ZAttributeRun>>& runs) {
        InkBuffer ink(kPictureWidth, kPictureHeight);
        platform::BitmapContext context(ink.pixels.data(), ink.width, ink.height, platform::BitmapLayout::A8);
        drawOrSizeTextConstrainedToSize(&context, text, runs, box, lines, mode, TextAlignment::Left, true);
        std::vector<std::string> rows;
        // With the baseline 8 below a line's top, glyph boxes (0 to 700 units) cover rows 1 to 7,
        // so row 4 finds them, while the ellipsis bar (0 to 100 units) covers only row 7.
        for (unsigned top = 0; top < kPictureHeight; top += 10) {
            std::string row;
            // Column 5 of each cell is the middle of the glyph box, which spans 1 to 9 across.
            for (unsigned x = 5; x < kPictureWidth; x += 10) {
                row += ink.at(x, top + 4) ? '#' : ink.at(x, top + 7) ? '_' : ' ';
            }
            // For an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, leaving
            // an empty string.
            rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
        }
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        return rows;
    }

    TestFonts fonts_;
    // Members initialise in declaration order, so fonts_ must stay declared before this line,
    // which writes the font into its folder.
    Ref<platform::Font> cgFont_ = fonts_.load(monospaceFont());
};

// The expected result for one text in one box under each listed mode: the size comes from
// measuring and the picture from drawing, and lines is passed as the line limit.
struct LayoutCase {
    const char* name;
    std::u16string text;
    CGSize box;
    unsigned lines;
    std::vector<LineBreakMode> modes;
    CGSize size;
    std::vector<std::string> picture;
};

constexpr LineBreakMode kWordWrap = LineBreakMode::WordWrap;
constexpr LineBreakMode kCharacterWrap = LineBreakMode::CharacterWrap;
constexpr LineBreakMode kClip = LineBreakMode::Clip;
constexpr LineBreakMode kHead = LineBreakMode::HeadTruncation;
constexpr LineBreakMode kTail = LineBreakMode::TailTruncation;
constexpr LineBreakMode kMiddle = LineBreakMode::MiddleTruncation;
const std::vector<LineBreakMode> kEveryMode = {kWordWrap, kCharacterWrap, kClip, kHead, kTail, kMiddle};

TEST_F(TextLayoutTest, BreaksLinesAsEachModeSays) {
    // In these cases a line of n glyphs measures 10n wide and k lines measure 10k high, and a
    // lines value of 0 allows as many lines as the box takes.
    const LayoutCase cases[] = {
        {"one line holds everything", u"ab cd", {U, U}, 0, kEveryMode, {50, 10}, {"## ##"}},
        {"single line: CR LF is one space", u"a\r\nb", {U, U}, 1, kEveryMode, {30, 10}, {"# #"}},
        {"single line: every newline is a space",
         u"a\nb\u2028c",
         {U, U},
         1,
         {kWordWrap},
         {50, 10},
         {"# # #"}},
        {"CR LF ends one line", u"a\r\nb", {U, U}, 0, kEveryMode, {10, 20}, {"#", "#"}},
        {"U+0085 and a lone CR end lines", u"a\u0085b\rc", {U, U}, 0, {kWordWrap}, {10, 30}, {"#", "#", "#"}},
        {"word wrap leaves the space out",
         u"abc def",
         {60, U},
         0,
         {kWordWrap, kClip, kHead, kTail, kMiddle},
         {30, 20},
         {"###", "###"}},
        {"a long word breaks where it overflows",
         u"abcdefgh",
         {50, U},
         0,
         kEveryMode,
         {50, 20},
         {"#####", "###"}},
        {"a hyphen lets the next letter start a line",
         u"ab-cd",
         {40, U},
         0,
         {kWordWrap},
         {30, 20},
         {"###", "##"}},
        {"character wrap ignores word breaks",
         u"abc def",
         {60, U},
         0,
         {kCharacterWrap},
         {60, 20},
         {"### ##", "#"}},
        {"clip cuts the last line at the character",
         u"abc def ghi",
         {60, 20},
         0,
         {kClip},
         {60, 20},
         {"###", "### ##"}},
        {"word wrap ends the last line at a word",
         u"abc def ghi",
         {60, 20},
         0,
         {kWordWrap},
         {30, 20},
         {"###", "###"}},
        {"head and middle truncation wrap at words",
         u"abc def",
         {60, 20},
         1,
         {kHead, kMiddle},
         {30, 10},
         {"###"}},
        {"tail truncation ends the last line with an ellipsis",
         u"abc de fghij",
         {70, U},
         1,
         {kTail},
         {70, 10},
         {"### ##_"}},
        {"a long last word keeps room for the ellipsis",
         u"abcdefgh",
         {50, U},
         1,
         {kTail},
         {50, 10},
         {"####_"}},
        {"a lone remaining space stays before the ellipsis",
         u" abcdef",
         {30, U},
         1,
         {kTail},
         {20, 10},
         {" _"}},
        {"spaces before the ellipsis go", u"q\nab c\nxyz", {40, U}, 2, {kTail}, {30, 20}, {"#", "##_"}},
        {"a line ended by a line feed is truncated when text remains",
         u"a\nb\nc",
         {U, U},
         2,
         {kTail},
         {20, 20},
         {"#", "#_"}},
        {"line feeds start lines past the height",
         u"a\nb\nc",
         {U, 5},
         0,
         {kWordWrap},
         {10, 30},
         {"#", "#", "#"}},
        {"wrapping stops at the height", u"abc def", {30, 5}, 0, {kWordWrap}, {30, 10}, {"###"}},
        {"a box narrower than a glyph takes one a line",
         u"abc",
         {5, U},
         0,
         kEveryMode,
         {10, 30},
         {"#", "#", "#"}},
        {"a narrow last line keeps its character before the ellipsis",
         u"abc",
         {5, U},
         1,
         {kTail},
         {20, 10},
         {"#_"}},
        {"a surrogate pair is one glyph", u"a\U0001F600b", {U, U}, 0, {kWordWrap}, {30, 10}, {"###"}},
        {"empty text", u"", {U, U}, 0, {kWordWrap}, {0, 0}, {}},
    };
    for (const LayoutCase& c : cases) {
        for (const LineBreakMode mode : c.modes) {
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(int(mode)));
            const CGSize size = measure(c.text, c.box, c.lines, mode, attributeRunForFont(font()));
            EXPECT_EQ(c.size.width, size.width);
            EXPECT_EQ(c.size.height, size.height);
            EXPECT_EQ(c.picture, picture(c.text, c.box, c.lines, mode, attributeRunForFont(font())));
        }
    }
}

TEST_F(TextLayoutTest, LinesTakeTheLargestLeadingOfTheirRuns) {
    // Each pair is the index of the character a run starts at and the size of the font it uses.
    const auto runs = [&](std::vector<std::pair<std::size_t, float>> sizes) {
        std::vector<Ref<ZAttributeRun>> out;
        for (const auto& [index, size] : sizes) {
            out.push_back(Ref<ZAttributeRun>::adopt(
                new ZAttributeRun(index, {{ZFontAttributeName, Ref<ZFont>(font(size))}})));
        }
        return out;
    };
    // Worked example: in 'abcdef' with 'cd' at 20 points, the width is 2 × 10 + 2 × 20 + 2 × 10 =
    // 80, and the one line is as high as the larger run, 20.
    struct Case {
        const char* name;
        std::u16string text;
        CGSize box;
        std::vector<std::pair<std::size_t, float>> sizes;
        CGSize size;
    } cases[] = {
        {"a larger run in the middle", u"abcdef", {U, U}, {{0, 10}, {2, 20}, {4, 10}}, {80, 20}},
        {"a larger run on the second line only", u"ab cd", {40, U}, {{0, 10}, {3, 20}}, {40, 30}},
        {"a word break back in an earlier run", u"abc def", {60, U}, {{0, 10}, {5, 10}}, {30, 20}},
        {"a run too tall for the box makes its line the last",
         u"abc def\nxyz",
         {U, 15},
         {{0, 10}, {4, 20}},
         {100, 20}},
    };
    // In the second case, 'ab' fills a 10-high line and 'cd' at 20 points a 40-wide, 20-high one,
    // giving 40 by 30.
    for (const Case& c : cases) {
        const CGSize size = measure(c.text, c.box, 0, kWordWrap, runs(c.sizes));
        EXPECT_EQ(c.size.width, size.width) << c.name;
        EXPECT_EQ(c.size.height, size.height) << c.name;
    }
    // Drawn, the break back into the earlier run still puts 'abc' and 'def' on lines of their own.
    EXPECT_EQ((std::vector<std::string>{"###", "###"}),
              picture(u"abc def", {60, U}, 0, kWordWrap, runs({{0, 10}, {5, 10}})));

    // On a single line CR LF becomes one space and the larger run still starts at 'b'.
    const CGSize single = measure(u"a\r\nbc", {U, U}, 1, kWordWrap, runs({{0, 10}, {3, 20}}));
    // 'b' is index 3 in the given text and still starts the 20-point run after CR LF collapses, so
    // the width is 10 + 10 + 20 + 20 = 60.
    EXPECT_EQ(60, single.width);
    EXPECT_EQ(20, single.height);
}

TEST_F(TextLayoutTest, MeasuringRoundsUpAndKeepsToOneLine) {
    const CGSize twoWords = sizeWithZFont("ab cd", font(10.5f));
    EXPECT_EQ(53, twoWords.width);   // 5 x 10.5
    EXPECT_EQ(12, twoWords.height);  // ceil(8.4) - floor(-2.1)
    // Without a box the line feed measures as one more cell and the text stays one line, 5 × 10 =
    // 50 by 10.
    const CGSize lineFeed = sizeWithZFont("ab\ncd", font());
    EXPECT_EQ(50, lineFeed.width);
    EXPECT_EQ(10, lineFeed.height);

    // A 60-wide box makes word wrap put 'abc' and 'def' on lines of their own, each 30 wide.
    const CGSize boxed = sizeWithZFont("abc def", font(), {60, U});
    EXPECT_EQ(30, boxed.width);
    EXPECT_EQ(20, boxed.height);
    // Character wrap fills the first line with 'abc de', up to the full 60.
    const CGSize viaPlatformFont = sizeWithCGFont("abc def", cgFont_, 10, {60, U}, kCharacterWrap);
    EXPECT_EQ(60, viaPlatformFont.width);
}

TEST_F(TextLayoutTest, AFontWithoutAUsableMapTakesNoRoom) {
    SyntheticFont unmapped = monospaceFont();
    // The only map is a format-12 subtable for platform 3, encoding 10; the test expects it to map
    // nothing, so 'abc' is 0 wide while the line keeps its height of 10.
    unmapped.cmap = cmapTable({{3, 10, format12({{'a', 'z', 1}})}});
    const CGSize size = sizeWithZFont("abc", ZFont::fontWithCGFont(fonts_.load(unmapped), 10));
    EXPECT_EQ(0, size.width);
    EXPECT_EQ(10, size.height);
    unmapped.cmap.clear();
    EXPECT_EQ(0, sizeWithZFont("abc", ZFont::fontWithCGFont(fonts_.load(unmapped), 10)).width);
}

}  // namespace
}  // namespace glyphlabel
