/*
 * Draws a four-letter string into an in-memory RGBA bitmap and reads pixels back to check colours,
 * backgrounds, underlines and measurement. The fixture builds "HELT", with a red, underlined first
 * run and a blue run on green for the rest. It records the first run's width, the full width, the
 * ascender as baseline and the leading as line height, each truncated to whole pixels. The tests
 * probe a pixel or two inside these bounds, so blended pixels at run edges do not decide the
 * outcome.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "libs/GlyphLabel/ZAttributedString.h"
#include "platform/graphics/BitmapContext.h"
#include "tests/libs/GlyphLabel/TestFonts.h"

namespace glyphlabel {
namespace {

using platform::BitmapContext;
using platform::BitmapLayout;
using platform::CGRectMake;
using platform::Color;
using platform::Ref;
using Pixel = std::array<int, 4>;

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

/// An RGBA buffer the text is drawn into.
struct Canvas {
    // The pixel at width_ + 1 is read, so the drawn text must be narrower than 200 pixels.
    static constexpr unsigned kWidth = 200, kHeight = 40;
    // Value-initialised to zero, so any pixel nothing drew on reads {0, 0, 0, 0}.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kWidth * kHeight * 4);
    BitmapContext context{pixels.data(), kWidth, kHeight, BitmapLayout::PremultipliedRGBA};

    Pixel at(unsigned x, unsigned y) const {
        // Four bytes per pixel in row-major order. For example, pixel (3, 1) starts at byte (1 *
        // 200 + 3) * 4 = 812.
        const std::uint8_t* p = &pixels[(y * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    /// Whether any pixel of the columns [left, right) in the rows [top, bottom) passes `test`.
    template <class Test>
    bool any(unsigned left, unsigned right, unsigned top, unsigned bottom, Test test) const {
        for (unsigned y = top; y < bottom; ++y) {
            for (unsigned x = left; x < right; ++x) {
                if (test(at(x, y))) return true;
            }
        }
        return false;
    }
};

class ZAttributedStringDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The font comes from a file on disk; ASSERT_TRUE ends SetUp if it did not load.
        font_ = ZFont::fontWithCGFont(platform::Font::fontWithPath(testing::kDejaVuSansPath), 24);
        ASSERT_TRUE(font_);
        // "HE" red and underlined, "LT" blue on green.
        string_ = Ref<ZMutableAttributedString>::adopt(
            new ZMutableAttributedString(u"HELT", {{ZFontAttributeName, font_},
                                                   {ZForegroundColorAttributeName, kRed},
                                                   {ZUnderlineStyleAttributeName, 1.0}}));
        // setAttributes replaces the whole set for "LT", so the underline given at construction
        // does not reach it.
        string_->setAttributes({{ZFontAttributeName, font_},
                                {ZForegroundColorAttributeName, kBlue},
                                {ZBackgroundColorAttributeName, kGreen}},
                               {2, 2});
        // The float widths are truncated, so firstWidth_ may sit up to a pixel left of the true
        // boundary between the runs.
        firstWidth_ = static_cast<unsigned>(string_->attributedSubstringFromRange({0, 2})->size().width);
        width_ = static_cast<unsigned>(string_->size().width);
        baseline_ = static_cast<unsigned>(font_->ascender());
        leading_ = static_cast<unsigned>(font_->leading());
    }

    Ref<ZFont> font_;
    Ref<ZMutableAttributedString> string_;
    unsigned firstWidth_ = 0, width_ = 0, baseline_ = 0, leading_ = 0;
};

TEST_F(ZAttributedStringDrawingTest, EachRunDrawsInItsColourOverItsBackground) {
    Canvas canvas;
    string_->drawInRect(canvas.context, CGRectMake(0, 0, Canvas::kWidth, Canvas::kHeight));
    // Premultiplied RGBA keeps full colours at 255 only where a glyph covers a pixel completely;
    // the looser tests accept any trace of a colour.
    const auto red = [](Pixel p) { return p == Pixel{255, 0, 0, 255}; };
    const auto blue = [](Pixel p) { return p == Pixel{0, 0, 255, 255}; };
    const auto bluish = [](Pixel p) { return p[2] > 0; };
    const auto reddish = [](Pixel p) { return p[0] > 0; };
    const unsigned split = firstWidth_;

    // Above the baseline the first run has pure red pixels, and down to the line's bottom no blue
    // at all; the second run is checked the same way. The columns beside split are skipped because
    // they may blend both runs.
    EXPECT_TRUE(canvas.any(0, split - 1, 0, baseline_, red));
    EXPECT_FALSE(canvas.any(0, split - 1, 0, leading_, bluish));
    EXPECT_TRUE(canvas.any(split + 1, width_, 0, baseline_, blue));
    EXPECT_FALSE(canvas.any(split + 1, width_, 0, leading_, reddish));

    // The background fills the second run's box, the line's whole height, and nothing else.
    EXPECT_EQ((Pixel{0, 255, 0, 255}), canvas.at(split + 1, 0));
    // The bottom row of the line, near the text's right end, is still green.
    EXPECT_EQ((Pixel{0, 255, 0, 255}), canvas.at(width_ - 2, leading_ - 1));
    EXPECT_EQ((Pixel{0, 0, 0, 0}), canvas.at(split - 2, 0));
    EXPECT_EQ((Pixel{0, 0, 0, 0}), canvas.at(split + 1, leading_));
    EXPECT_EQ((Pixel{0, 0, 0, 0}), canvas.at(width_ + 1, 0));
}

TEST_F(ZAttributedStringDrawingTest, AnUnderlineIsTheRowUnderTheBaseline) {
    Canvas canvas;
    const platform::CGPoint origin{3, 4};
    string_->drawAtPoint(canvas.context, origin);
    // Drawing at (3, 4) puts the baseline at row 4 + baseline_, and the underline is that one row,
    // with nothing under it.
    const unsigned row = 4 + baseline_;
    // Starts one column inside the run and stops short of its right edge, away from blended
    // pixels.
    for (unsigned x = 4; x < 3 + firstWidth_ - 1; ++x) {
        EXPECT_EQ((Pixel{255, 0, 0, 255}), canvas.at(x, row)) << x;
        EXPECT_EQ((Pixel{0, 0, 0, 0}), canvas.at(x, row + 1)) << x;
    }
    // The blue run has no underline: under its baseline lies its background.
    EXPECT_EQ((Pixel{0, 255, 0, 255}), canvas.at(3 + firstWidth_ + 2, row));
}

TEST_F(ZAttributedStringDrawingTest, MeasuresAsItDraws) {
    EXPECT_EQ(leading_, string_->size().height);
    // Two lines when the box is narrower than the text: the break falls between the runs' words.
    string_->replaceCharactersInRange({2, 0}, u" ");
    const platform::CGSize wrapped =
        string_->sizeConstrainedToSize({static_cast<float>(firstWidth_) + 4, 100});
    EXPECT_EQ(2 * leading_, wrapped.height);
    // The width is that of the wider line, "HE", so the space at the break adds nothing.
    EXPECT_EQ(firstWidth_, wrapped.width);
    Canvas canvas;
    const platform::CGSize drawn =
        string_->drawInRect(canvas.context, CGRectMake(0, 0, static_cast<float>(firstWidth_) + 4, 100));
    // The drawn height may be fractional; its ceiling must equal the measured height.
    EXPECT_EQ(wrapped.height, std::ceil(drawn.height));
    // Rows of the second line hold pure blue from "LT".
    EXPECT_TRUE(canvas.any(0, firstWidth_, leading_, 2 * leading_, [](Pixel p) { return p[2] == 255; }));
}

}  // namespace
}  // namespace glyphlabel
