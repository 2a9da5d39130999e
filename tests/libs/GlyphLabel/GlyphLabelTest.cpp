/*
 * Draws GlyphLabel views into the InkTest fixture's window using DejaVu Sans and checks pixels of
 * window snapshots. It covers the colours of attributed and plain text with and without
 * highlighting, vertical centring of one and two lines, shrinking to fit down to the minimum size,
 * and that textRectForBounds agrees with the string-measuring functions. Expected positions come
 * from ZFont metrics at the same point size, with tolerances of a pixel or a few for
 * rasterisation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "libs/GlyphLabel/GlyphLabel.h"
#include "tests/libs/GlyphLabel/TestFonts.h"
#include "tests/platform/ui/InkFixture.h"
#include "tests/platform/ui/SnapshotPixels.h"

namespace glyphlabel {
namespace {

using platform::CGRect;
using platform::CGRectMake;
using platform::Color;
using platform::Image;
using platform::Ref;
using testsupport::InkBox;
using testsupport::inkBox;
using testsupport::pixelAt;
using testsupport::RGBA;

constexpr RGBA kWhite{255, 255, 255, 255};

class GlyphLabelTest : public testsupport::InkTest {
protected:
    void SetUp() override {
        cgFont_ = platform::Font::fontWithPath(testing::kDejaVuSansPath);
        // An ASSERT in SetUp stops the test when the font file cannot be loaded.
        ASSERT_TRUE(cgFont_);
    }

    Ref<GlyphLabel> addLabel(CGRect frame, const std::string& text, float pointSize = 24) {
        auto label = platform::makeRef<GlyphLabel>(frame, cgFont_.get(), pointSize);
        label->setText(text);
        // Added to host_ so that window snapshots draw it.
        host_->addSubview(label);
        return label;
    }

    /// Whether every inked pixel of `area` is `colour` where it is fully inked, and one is.
    static bool inkedIn(const Image& image, CGRect area, RGBA colour) {
        bool found = false;
        for (int y = int(area.origin.y); y < int(area.origin.y + area.size.height); ++y) {
            for (int x = int(area.origin.x); x < int(area.origin.x + area.size.width); ++x) {
                const RGBA pixel = pixelAt(image, x, y);
                // Edge pixels blended below full alpha are not checked; found needs at least one
                // exact match, so an empty area fails.
                if (pixel.a == 255 && pixel != colour) return false;
                found = found || pixel == colour;
            }
        }
        return found;
    }

    Ref<platform::Font> cgFont_;
};

TEST_F(GlyphLabelTest, HighlightedAttributedTextKeepsItsColoursAndWhitensTheRest) {
    auto label = addLabel(CGRectMake(100, 100, 300, 60), "");
    label->setZFont(nullptr);  // the runs bring their own font
    ZFont* font = ZFont::fontWithCGFont(cgFont_, 24);
    auto text = Ref<ZMutableAttributedString>::adopt(
        new ZMutableAttributedString(u"HHH HHH", {{ZFontAttributeName, Ref<ZFont>(font)}}));
    text->addAttribute(ZForegroundColorAttributeName, Color{1, 0, 0, 1}, {0, 3});
    label->setZAttributedText(text);
    // split is where the fifth character starts, just past "HHH ". The left area ends 10 points
    // before it, and the right one runs from it to the label's right edge at 400.
    const float split = 100 + text->attributedSubstringFromRange({0, 4})->size().width;
    const CGRect left = CGRectMake(100, 100, split - 110, 60),
                 right = CGRectMake(split, 100, 400 - split, 60);

    const Ref<Image> plain = window_->snapshot();
    EXPECT_TRUE(inkedIn(*plain, left, testsupport::kRed));
    EXPECT_TRUE(inkedIn(*plain, right, RGBA{0, 0, 0, 255}));

    label->setHighlighted(true);
    const Ref<Image> highlighted = window_->snapshot();
    EXPECT_TRUE(inkedIn(*highlighted, left, testsupport::kRed));
    EXPECT_TRUE(inkedIn(*highlighted, right, kWhite));
    EXPECT_TRUE(label->zAttributedText()->isEqual(text)) << "the label's own text is left as it was";
}

TEST_F(GlyphLabelTest, PlainTextTakesTheTextColourOrTheHighlightedOne) {
    auto label = addLabel(CGRectMake(100, 100, 300, 60), "HHH");
    label->setTextColor({0, 0, 1, 1});
    EXPECT_TRUE(inkedIn(*window_->snapshot(), label->frame(), testsupport::kBlue));
    label->setHighlighted(true);
    EXPECT_TRUE(inkedIn(*window_->snapshot(), label->frame(), kWhite)) << "no highlighted colour: white";
    label->setHighlightedTextColor(Color{1, 0, 0, 1});
    EXPECT_TRUE(inkedIn(*window_->snapshot(), label->frame(), testsupport::kRed));
}

TEST_F(GlyphLabelTest, TextStandsCentredFromTopToBottom) {
    ZFont* font = ZFont::fontWithCGFont(cgFont_, 24);
    // One line: the line's box centred, the capitals between the cap height and the baseline.
    auto label = addLabel(CGRectMake(100, 100, 300, 100), "HHH");
    // One line's leading is centred in the 100-point height and rounded. With a leading of 28, for
    // example, lineTop would be 100 + round(36) = 136, and the capitals would stand from the
    // baseline at lineTop + ascender up by the cap height.
    const float lineTop = 100 + std::round((100 - font->leading()) * 0.5f);
    InkBox ink = inkBox(*window_->snapshot());
    EXPECT_NEAR(lineTop + font->ascender() - font->capHeight(), ink.top, 1);
    EXPECT_NEAR(lineTop + font->ascender(), ink.bottom, 1);
    EXPECT_NEAR(100, ink.left, 3);

    // Two lines: their box centred, the second line a leading below the first.
    label->setNumberOfLines(0);
    label->setText("HHH\nHHH");
    label->setNeedsDisplay();
    const float linesTop = 100 + std::round((100 - 2 * font->leading()) * 0.5f);
    ink = inkBox(*window_->snapshot());
    EXPECT_NEAR(linesTop + font->ascender() - font->capHeight(), ink.top, 1);
    // The ink's bottom is the second baseline, one leading lower than the first.
    EXPECT_NEAR(linesTop + font->leading() + font->ascender(), ink.bottom, 1);
}

TEST_F(GlyphLabelTest, ShrinkingToFitStopsAtTheMinimumSize) {
    // Forty capitals cannot fit 150 points even at 12 points, so shrinking stops at the minimum
    // and Clip cuts off the rest.
    auto label = addLabel(CGRectMake(100, 100, 150, 60), std::string(40, 'H'), 30);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(12);
    label->setLineBreakMode(platform::ui::LineBreakMode::Clip);
    const InkBox ink = inkBox(*window_->snapshot());
    ZFont* minimum = ZFont::fontWithCGFont(cgFont_, 12);
    // Only capitals are drawn, so the ink height is one capital's height at 12 points.
    EXPECT_NEAR(minimum->capHeight(), ink.height(), 1);
    // Clipped at the label's right edge, 100 + 150.
    EXPECT_LE(ink.right, 250);
    // Its baseline stays where the full size's would be.
    ZFont* full = ZFont::fontWithCGFont(cgFont_, 30);
    EXPECT_NEAR(100 + std::round((60 - full->leading()) * 0.5f) + full->ascender(), ink.bottom, 1);

    // A shorter text shrinks only as far as it must.
    label->setText(std::string(8, 'H'));
    const InkBox fitted = inkBox(*window_->snapshot());
    // Eight capitals need less shrinking, so they stand between the two sizes and fill nearly the
    // full 150-point width.
    EXPECT_GT(fitted.height(), minimum->capHeight() + 2);
    EXPECT_LT(fitted.height(), full->capHeight());
    EXPECT_NEAR(150, fitted.width(), 6);
}

TEST_F(GlyphLabelTest, TheTextRectangleMeasuresWhatIsDrawn) {
    const std::string sentence = "A text long enough to need several lines";
    auto label = addLabel(platform::CGRectZero, sentence);
    ZFont* font = label->zFont();
    const CGRect bounds = CGRectMake(5, 7, 200, 1000);
    const platform::CGSize oneLine = sizeWithZFont(sentence, font);
    const platform::CGSize wrapped =
        sizeWithZFont(sentence, font, bounds.size, LineBreakMode::TailTruncation);
    ASSERT_GT(wrapped.height, 2 * font->leading()) << "the sentence takes three lines or more";

    // The sentence needs more than 200 points on one line, so a single line takes the full width
    // of the bounds; at 1000 points it takes its natural width.
    EXPECT_EQ(CGRectMake(5, 7, 200, oneLine.height), label->textRectForBounds(bounds, 1));
    EXPECT_EQ(CGRectMake(5, 7, oneLine.width, oneLine.height),
              label->textRectForBounds(CGRectMake(5, 7, 1000, 1000), 1));
    // In the label's line-break mode: tail truncation, so the second line ends in an ellipsis.
    const float twoLinesWidth =
        sizeWithZFont(sentence, font, {200, 2 * font->leading()}, LineBreakMode::TailTruncation).width;
    EXPECT_EQ(CGRectMake(5, 7, twoLinesWidth, 2 * font->leading()), label->textRectForBounds(bounds, 2));
    // Zero lines means no limit, so the rectangle is the fully wrapped size.
    EXPECT_EQ(CGRectMake(5, 7, wrapped.width, wrapped.height), label->textRectForBounds(bounds, 0));

    // Without a font an attributed text is measured in its own fonts, as drawing lays it out.
    const Ref<ZFont> large = font->fontWithSize(30);
    auto text = Ref<ZAttributedString>::adopt(
        new ZAttributedString(u"A text long enough to need several lines", {{ZFontAttributeName, large}}));
    label->setZFont(nullptr);
    label->setZAttributedText(text);
    label->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    // The label now has no font of its own, so sizes are measured at the runs' 30-point font.
    const platform::CGSize twoLines = text->sizeConstrainedToSize(bounds.size, LineBreakMode::WordWrap, 2);
    EXPECT_EQ(2 * large->leading(), twoLines.height);
    EXPECT_EQ(CGRectMake(5, 7, twoLines.width, twoLines.height), label->textRectForBounds(bounds, 2));
    // Unconstrained lines must match sizeConstrainedToSize with its default arguments.
    EXPECT_EQ(text->sizeConstrainedToSize(bounds.size), label->textRectForBounds(bounds, 0).size);
}

}  // namespace
}  // namespace glyphlabel
