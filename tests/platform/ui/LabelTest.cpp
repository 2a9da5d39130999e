/*
 * Tests for Label, drawn on InkTest's turned host, whose points are the snapshot's pixels, so a
 * label's frame can be compared with the ink bounds read back. They cover how the fitted size
 * depends on the line count, where the text lands and in which colour, font shrinking down to a
 * minimum followed by truncation, drawing through the overridable text rectangle, and bad settings
 * that log and draw nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Label.h"
#include "platform/ui/StringDrawing.h"
#include "tests/platform/ui/InkFixture.h"
#include "tests/platform/ui/SnapshotPixels.h"
#include "tests/support/LogCapture.h"

namespace platform::ui {
namespace {

// The bitmap read back, not the toolkit's image of the same name.
using platform::Image;
using testsupport::InkBox;
using testsupport::inkBox;
using testsupport::inkedColumnRuns;
using testsupport::pixelAt;

// At a width of 200 points this wraps to three lines, which is what the unlimited case (0 lines)
// in the sizing test expects.
constexpr const char* kSentence = "A label long enough to need more than one line of its box";
constexpr Color kRedColor{1, 0, 0, 1};
constexpr Color kBlueColor{0, 0, 1, 1};

/// Leaves a margin of 40 points at the left of the text.
class IndentedLabel : public Label {
public:
    using Label::Label;
    // The base Label draws into the narrowed rectangle, so a label framed at x 100 shows ink from
    // about x 140.
    void drawTextInRect(CGRect rect) override {
        Label::drawTextInRect(
            CGRectMake(rect.origin.x + 40, rect.origin.y, rect.size.width - 40, rect.size.height));
    }
};

class LabelTest : public testsupport::InkTest {
protected:
    // The template parameter lets a subclass such as IndentedLabel be added the same way; the
    // label goes on host_, so its frame is in snapshot pixels.
    template <class L = Label>
    Ref<L> addLabel(CGRect frame, const std::string& text) {
        auto label = makeRef<L>(frame);
        label->setText(text);
        host_->addSubview(label);
        return label;
    }

    /// The colour of the most inked pixel of the label's area.
    testsupport::RGBA inkColour(const Image& image, CGRect area) {
        // Keeps the pixel with the highest alpha, and ties keep the first one found; an interior
        // pixel carries the full colour, while anti-aliased edges are partly transparent.
        testsupport::RGBA darkest;
        for (int y = int(area.origin.y); y < int(CGRectGetMaxY(area)); ++y)
            for (int x = int(area.origin.x); x < int(CGRectGetMaxX(area)); ++x)
                if (pixelAt(image, x, y).a > darkest.a) darkest = pixelAt(image, x, y);
        return darkest;
    }
};

TEST_F(LabelTest, SizeThatFitsFollowsTheNumberOfLines) {
    // The expected heights assume a label made by makeRef<Label>() uses this font.
    const float lineHeight = sizeWithFont("X", UIFont::systemFontOfSize(17)).height;
    const struct {
        int lines;
        float expectedLines;
        bool widerThanAsked;
    } cases[] = {{1, 1, true}, {2, 2, false}, {0, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        auto label = makeRef<Label>();
        label->setText(kSentence);
        label->setNumberOfLines(c.lines);
        const CGSize fits = label->sizeThatFits(CGSizeMake(200, 10));
        EXPECT_EQ(std::ceil(lineHeight * c.expectedLines), fits.height);
        EXPECT_EQ(c.widerThanAsked, fits.width > 200);
        // The fitted width is rounded up to whole points.
        EXPECT_EQ(fits.width, std::ceil(fits.width));
    }
}

TEST_F(LabelTest, DrawsItsTextCentredInItsColourOrTheHighlightedOne) {
    auto label = addLabel(CGRectMake(100, 100, 300, 100), "Label");
    label->setTextColor(kRedColor);
    const float lineHeight = sizeWithFont("Label", label->font()).height;
    Ref<Image> image = window_->snapshot();
    const InkBox ink = inkBox(*image);
    EXPECT_NEAR(100, ink.left, 2);
    EXPECT_GE(ink.top, 150 - lineHeight / 2);
    EXPECT_LE(ink.bottom, 150 + lineHeight / 2);
    EXPECT_EQ(testsupport::kRed, inkColour(*image, CGRectMake(100, 100, 300, 100)));

    // With no highlighted colour set, the highlighted label keeps its text colour.
    label->setHighlighted(true);
    EXPECT_EQ(testsupport::kRed, inkColour(*window_->snapshot(), CGRectMake(100, 100, 300, 100)))
        << "no highlighted colour: the text colour";
    label->setHighlightedTextColor(kBlueColor);
    EXPECT_EQ(testsupport::kBlue, inkColour(*window_->snapshot(), CGRectMake(100, 100, 300, 100)));

    label->setTextAlignment(TextAlignment::Right);
    // Right alignment ends the ink at the frame's right edge, 100 + 300.
    EXPECT_NEAR(400, inkBox(*window_->snapshot()).right, 2);
}

TEST_F(LabelTest, ShrinksTowardsItsMinimumThenTruncates) {
    // The reference label draws at full size with room to spare; it is removed so that later
    // snapshots show only the shrinking label.
    auto reference = addLabel(CGRectMake(100, 100, 400, 60), "HHH");
    reference->setFont(UIFont::systemFontOfSize(30));
    const InkBox full = inkBox(*window_->snapshot());
    reference->removeFromSuperview();

    auto label = addLabel(CGRectMake(100, 100, 150, 60), "HHHHHHHHHH");
    label->setFont(UIFont::systemFontOfSize(30));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(12);
    const InkBox shrunk = inkBox(*window_->snapshot());
    EXPECT_LT(shrunk.height(), full.height());
    // The shrunk text stays within the frame's right edge, 100 + 150.
    EXPECT_LE(shrunk.right, 250);
    EXPECT_NEAR(full.bottom, shrunk.bottom, 1) << "baselines aligned";

    // Past the minimum: the smallest size, truncated.
    label->setText(std::string(60, 'H'));
    const Ref<Image> image = window_->snapshot();
    const InkBox truncated = inkBox(*image);
    EXPECT_LE(truncated.right, 250);
    // A scaled bound: for a shrunk height of 20, this gives 8, and the check allows floor(7.2) =
    // 7.
    const float capHeightAtMinimum = shrunk.height() * 12 / 30.0f;
    EXPECT_GE(truncated.height(), std::floor(capHeightAtMinimum * 0.9f)) << "never below the minimum";
    const float ellipsis = sizeWithFont("\u2026", UIFont::systemFontOfSize(12)).width;
    // A box one ellipsis wide, starting 0.9 of that width left of the ink's right edge, covers the
    // ellipsis; its three dots are three separate runs of inked columns.
    EXPECT_EQ(3, inkedColumnRuns(*image, CGRectMake(truncated.right - ellipsis * 0.9f, 100, ellipsis, 60)));
}

TEST_F(LabelTest, DrawsThroughItsOverridableTextRectangle) {
    addLabel<IndentedLabel>(CGRectMake(100, 100, 300, 40), "Indented");
    EXPECT_NEAR(140, inkBox(*window_->snapshot()).left, 2);
}

TEST_F(LabelTest, BadSettingsAreLoggedAndDrawNothing) {
    const struct {
        const char* name;
        void (*spoil)(Label&);
    } cases[] = {
        {"a negative line count", [](Label& l) { l.setNumberOfLines(-1); }},
        {"text of invalid UTF-8", [](Label& l) { l.setText("caf\xc3"); }},
        {"a font size of NaN", [](Label& l) { l.setFont(UIFont::systemFontOfSize(NAN)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = addLabel(CGRectMake(100, 100, 300, 40), "Shown");
        // LogCapture is created after the spoiling call, so the lines it holds are logged while
        // the snapshot draws.
        c.spoil(*label);
        testsupport::LogCapture log;
        EXPECT_TRUE(inkBox(*window_->snapshot()).empty());
        EXPECT_FALSE(log.lines().empty());
        // Removing the label keeps it out of the next case's snapshot.
        label->removeFromSuperview();
    }
}

}  // namespace
}  // namespace platform::ui
