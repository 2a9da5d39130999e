/*
 * Lays out a fixed paragraph and other strings with TextLayout and the string drawing helpers,
 * draws them into the InkTest bitmap, and compares the measured sizes with the ink bounds read
 * back from the pixels. styleOf gives every layout 20-point text unless a case changes it. A
 * TextLayout measures when it is built, and draw places its lines in a rectangle. Tolerances of a
 * few pixels allow for side bearings, descenders and antialiasing. Bad text or a bad style must
 * leave an empty layout, with exactly one log line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/TextLayout.h"
#include "tests/platform/ui/InkFixture.h"
#include "tests/support/LogCapture.h"

namespace platform::ui {
namespace {

// The bitmap read back, not the toolkit's image of the same name.
using platform::Image;
using testsupport::InkBox;
using testsupport::inkBox;
using testsupport::inkedColumnRuns;
using testsupport::inkedRowRuns;

constexpr std::string_view kParagraph =
    "The quick brown fox jumps over the lazy dog while five boxing wizards jump quickly past a "
    "sphinx of black quartz.";
// An infinite width and height, so nothing wraps or truncates for lack of room.
constexpr CGSize kUnlimited{INFINITY, INFINITY};

// A numberOfLines of 0 sets no count limit: the truncation case with 0 lines stops only at the box
// height.
TextStyle styleOf(LineBreakMode mode, int lines = 0, TextAlignment alignment = TextAlignment::Left) {
    TextStyle style;
    style.pointSize = 20;
    style.lineBreakMode = mode;
    style.numberOfLines = lines;
    style.alignment = alignment;
    return style;
}

class TextInkTest : public testsupport::InkTest {
protected:
    Ref<Image> drawnLayout(const TextLayout& layout, CGRect rect) {
        // drawn() supplies the current GraphicsContext the layout draws into and returns the
        // resulting bitmap.
        return drawn([&] { layout.draw(*GraphicsContext::current(), rect); });
    }
};

TEST_F(TextInkTest, WrappedLinesStayWithinTheWidthAndInkWhatWasMeasured) {
    const CGRect rect = CGRectMake(100, 100, 220, 400);
    for (LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::CharacterWrap}) {
        SCOPED_TRACE(int(mode));
        const TextLayout layout(kParagraph, styleOf(mode), rect.size);
        const InkBox ink = inkBox(*drawnLayout(layout, rect));
        // A 220-point width must break the paragraph onto more than three lines in both wrap
        // modes.
        EXPECT_GT(layout.lineCount(), 3);
        EXPECT_LE(layout.size().width, rect.size.width);
        // The ink fills the measured box: side bearings (a j's hook reaches a pixel left of its
        // line) and the last line's descent aside.
        EXPECT_GE(ink.left, 99);
        EXPECT_LE(ink.right, 100 + std::ceil(layout.size().width) + 1);
        EXPECT_GE(ink.right, 100 + layout.size().width - 3);
        EXPECT_LE(ink.bottom, 100 + std::ceil(layout.size().height));
        EXPECT_GE(ink.bottom, 100 + layout.size().height - 6);
        const Ref<Image> image = drawnLayout(layout, rect);
        // Each line is its own band of inked rows, so the number of bands equals the line count.
        EXPECT_EQ(layout.lineCount(), inkedRowRuns(*image, rect));
    }
}

TEST_F(TextInkTest, TruncatedTextEndsInAnEllipsisInsideItsBox) {
    // The width of one ellipsis character at the layout's 20 points, used to size the box around
    // the tail.
    const float ellipsisWidth = sizeWithFont("\u2026", UIFont::systemFontOfSize(20)).width;
    const struct {
        const char* name;
        int lines;
        float boxHeight;
        int expectedLines;
    } cases[] = {
        {"one line", 1, INFINITY, 1},
        {"two lines", 2, INFINITY, 2},
        {"as many as the height takes", 0, 60, 2},
        {"the height before the count", 5, 60, 2},
    };
    // At 20 points a 60-point box holds two lines, so the box height sets the count when the count
    // is 0 and overrides a count of 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CGRect rect = CGRectMake(100, 100, 240, c.boxHeight);
        const TextLayout layout(kParagraph, styleOf(LineBreakMode::TailTruncation, c.lines), rect.size);
        ASSERT_EQ(c.expectedLines, layout.lineCount());
        const Ref<Image> image = drawnLayout(layout, rect);
        const InkBox ink = inkBox(*image);
        EXPECT_GE(ink.left, 99);
        // 340 is the box's right edge (100 + 240).
        EXPECT_LE(ink.right, 340);
        EXPECT_LE(ink.bottom, 100 + std::ceil(layout.size().height));
        // A rect taller than any case's text still finds only the expected bands, so nothing
        // spills onto a further line.
        EXPECT_EQ(c.expectedLines, inkedRowRuns(*image, CGRectMake(100, 100, 240, 200)));

        // The last mark of the last line: three dots on its baseline.
        const float lastLineTop = 100 + layout.size().height * (c.expectedLines - 1) / c.expectedLines;
        // lastLineTop assumes lines of equal height: with two lines of total height H, the last
        // line starts at 100 + H/2. The tail box reaches from 0.9 ellipsis widths left of the
        // rightmost ink to one ellipsis width on, so it covers the ellipsis.
        const CGRect tail = CGRectMake(ink.right - ellipsisWidth * 0.9f, lastLineTop, ellipsisWidth,
                                       layout.size().height / c.expectedLines);
        EXPECT_EQ(3, inkedColumnRuns(*image, tail));
        const InkBox dots = inkBox(*image, tail);
        EXPECT_LT(dots.height(), 5);
        // The lowest ink comes from descenders, which the test takes to reach about five pixels
        // below the baseline the dots rest on.
        EXPECT_NEAR(ink.bottom - 5, dots.bottom, 1) << "the dots sit where the line's baseline is";
    }
}

TEST_F(TextInkTest, AlignmentPlacesEachLineAcrossTheRectangle) {
    const CGRect rect = CGRectMake(100, 100, 400, 40);
    const struct {
        TextAlignment alignment;
        float expectedCentre;
    } cases[] = {{TextAlignment::Left, 0}, {TextAlignment::Center, 300}, {TextAlignment::Right, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        const TextLayout layout("Aligned", styleOf(LineBreakMode::WordWrap, 1, c.alignment), rect.size);
        const InkBox ink = inkBox(*drawnLayout(layout, rect));
        switch (c.alignment) {
            case TextAlignment::Left:
                EXPECT_NEAR(100, ink.left, 3);
                break;
            case TextAlignment::Center:
                // 300 is the middle of the rect's span, 100..500.
                EXPECT_NEAR(c.expectedCentre, ink.centerX(), 2);
                break;
            case TextAlignment::Right:
                EXPECT_NEAR(500, ink.right, 3);
                break;
        }
        // For every alignment the inked width stays close to the measured width, so alignment only
        // moves the line.
        EXPECT_NEAR(layout.size().width, ink.width(), 4);
    }
}

TEST_F(TextInkTest, LatinCyrillicAndGreekHaveEveryGlyph) {
    const std::string mixed =
        "Quick \u0411\u044b\u0441\u0442\u0440\u044b\u0439 \u03b3\u03c1\u03ae\u03b3\u03bf\u03c1\u03bf\u03c2";
    const TextLayout layout(mixed, styleOf(LineBreakMode::WordWrap), kUnlimited);
    // Counts the code points that have no glyph in the shipped faces. It is zero here, and one per
    // ideograph in the next check.
    EXPECT_EQ(0, layout.missingGlyphCount());
    const InkBox ink = inkBox(*drawnLayout(layout, CGRectMake(50, 50, 600, 40)));
    EXPECT_NEAR(layout.size().width, ink.width(), 4);
    // Ideographs are not in the shipped faces: the count sees what would be drawn as boxes.
    EXPECT_EQ(2,
              TextLayout("\u6f22\u5b57", styleOf(LineBreakMode::WordWrap), kUnlimited).missingGlyphCount());
}

TEST_F(TextInkTest, MeasuringAndDrawingCallsAgree) {
    const CGRect rect = CGRectMake(40, 40, 300, 300);
    const UIFont* font = UIFont::systemFontOfSize(18);
    CGSize drawnSize;
    const InkBox ink = inkBox(*drawn([&] { drawnSize = drawInRect(kParagraph, rect, font); }));
    const CGSize measured = sizeWithFont(kParagraph, font, rect.size, LineBreakMode::WordWrap);
    // drawInRect is given no break mode, so matching the WordWrap measurement expects it to wrap
    // by words.
    EXPECT_EQ(measured, drawnSize);
    EXPECT_GE(ink.right, 40 + measured.width - 3);
    EXPECT_LE(ink.right, 40 + measured.width + 1);
    // With no size limit the paragraph is measured on one line, which is longer than the 300-point
    // rect.
    EXPECT_GT(sizeWithFont(kParagraph, font).width, rect.size.width) << "unlimited: one line";
}

TEST_F(TextInkTest, ShrunkDrawingKeepsTheBaselineAndNeverGoesBelowTheMinimum) {
    const UIFont* font = UIFont::systemFontOfSize(30);
    float actual = 0;
    // Capitals without descenders: the ink's bottom is the baseline.
    const InkBox full = inkBox(*drawn([&] {
        // Width 500, a 30-point font and a 10-point minimum, with the size used written through
        // the pointer. Three capitals fit, so the size stays at 30.
        drawAtPoint("HHH", CGPointMake(100, 100), 500, font, 10, &actual, LineBreakMode::TailTruncation,
                    BaselineAdjustment::AlignBaselines);
    }));
    EXPECT_EQ(30, actual);
    const InkBox shrunk = inkBox(*drawn([&] {
        drawAtPoint("HHHHHHHHHHHH", CGPointMake(100, 100), 200, font, 10, &actual,
                    LineBreakMode::TailTruncation, BaselineAdjustment::AlignBaselines);
    }));
    // Twelve capitals in 200 points force a smaller size, but never one below the minimum of 10.
    EXPECT_LT(actual, 30);
    EXPECT_GE(actual, 10);
    EXPECT_LE(shrunk.right, 300);
    // AlignBaselines keeps the shrunk text on the same baseline, so the capitals' bottoms match
    // within a pixel.
    EXPECT_NEAR(full.bottom, shrunk.bottom, 1);
    EXPECT_LT(shrunk.height(), full.height());
}

TEST(ShrunkFontSize, FitsTheWidthOrStopsAtTheMinimum) {
    const std::string longText(40, 'W');
    const struct {
        const char* name;
        std::string text;
        float width, minimum;
        float exactly;  // 0: any size that fits
    } cases[] = {
        {"fits already", "Short", 300, 10, 20},
        {"shrinks to fit", "A somewhat longer title", 150, 6, 0},
        {"stops at the minimum", longText, 50, 12, 12},
        {"a minimum above the size", longText, 50, 30, 20},
        {"no minimum stops at one point", longText, 0, 0, 1},
        {"a width of NaN fits nothing smaller", longText, NAN, 8, 20},
    };
    // The style is 20 points. A minimum above that returns 20 unchanged, a width of 0 with no
    // minimum ends at 1 point, and a NaN width leaves the size at 20.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextStyle style = styleOf(LineBreakMode::TailTruncation, 1);
        const float size = shrunkFontSize(c.text, style, c.width, c.minimum);
        if (c.exactly > 0) {
            EXPECT_EQ(c.exactly, size);
            continue;
        }
        TextStyle shrunk = style;
        shrunk.pointSize = size;
        EXPECT_LT(size, 20);
        EXPECT_GE(size, c.minimum);
        EXPECT_LE(TextLayout(c.text, shrunk, kUnlimited).size().width, c.width);
        // Half a point larger must nearly overflow (past 95% of the width), which shows the search
        // stops close to the largest size that fits.
        shrunk.pointSize = size + 0.5f;
        EXPECT_GT(TextLayout(c.text, shrunk, kUnlimited).size().width, c.width * 0.95f)
            << "not shrunk far past fitting";
    }
}

TEST_F(TextInkTest, BadInputIsLoggedAndDrawsNothing) {
    const struct {
        const char* name;
        std::string text;
        float pointSize;
        int lines;
        CGSize box;
    } cases[] = {
        {"invalid UTF-8",
         "ab\xff\xfe"
         "cd",
         20, 0, kUnlimited},
        {"an overlong form", "\xc0\xaf", 20, 0, kUnlimited},
        {"a truncated sequence", "abc\xe2\x82", 20, 0, kUnlimited},
        {"a NUL inside", std::string("ab\0cd", 5), 20, 0, kUnlimited},
        {"a NaN size", "text", NAN, 0, kUnlimited},
        {"a negative size", "text", -4, 0, kUnlimited},
        {"a huge size", "text", 1e9f, 0, kUnlimited},
        {"a negative count", "text", 20, -3, kUnlimited},
        {"a NaN width", "text", 20, 0, CGSizeMake(NAN, 100)},
        {"a negative height", "text", 20, 0, CGSizeMake(100, -1)},
    };
    // Covers bad UTF-8 sequences, a NUL inside the text (built with an explicit length of 5 so the
    // literal is not cut at the NUL), non-finite or out-of-range sizes, a negative line count and
    // bad box dimensions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style = styleOf(LineBreakMode::TailTruncation, c.lines);
        style.pointSize = c.pointSize;
        testsupport::LogCapture log;
        const TextLayout layout(c.text, style, c.box);
        // One log line per bad layout, not one per line or glyph.
        EXPECT_EQ(1u, log.lines().size());
        EXPECT_EQ(0, layout.lineCount());
        EXPECT_EQ(CGSizeZero, layout.size());
        // An empty layout draws nothing, even into a valid rectangle.
        EXPECT_TRUE(inkBox(*drawnLayout(layout, CGRectMake(10, 10, 300, 100))).empty());
    }
}

}  // namespace
}  // namespace platform::ui
