/*
 * Tests skinned views and table cells built through the SkinnedTest fixture, which makes a view
 * from an element and a test skin, draws it and reads pixel colours. The tests cover how texts
 * fit, stretchy row heights, a reused cell, and the status item following the session link's
 * reachability. They also cover images and texts switched by the data store's activation list,
 * disabled items, skin sizes and highlighting. The session link and activation list are
 * process-wide, so the status test installs a link per case and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Quillet/ui/skinned/CCSkinnedItemRenderer.h"
#include "Quillet/ui/skinned/CCSkinnedTableViewCell.h"
#include "tests/Quillet/ui/skinned/SkinnedFixture.h"

namespace skinnedtest {
namespace {

using platform::Ref;
using platform::Value;
using quillet::CCSkinnedView;
using D = Value::Dictionary;

TEST_F(SkinnedTest, LeftAlignedTextShrinksCentredTextIsCutAndMultiLineTextWraps) {
    const std::string longText = "WWWWWWWWWWWWWWWW";
    const Drawing drawn(*view(Value(D{{"type", "texts"},
                                      {"shrunk", longText},
                                      {"cut", longText},
                                      {"wrapped", "one two three four five six"}}),
                              "texts", {{0, 0}, {80, 140}}));
    // Each text is found by the rows of its own band that hold its colour: the shrunk text red in
    // y 0 to 40, the cut text blue in 40 to 80, the wrapped text red in 80 to 140.
    const int shrunkRows = drawn.rowsWith(0, 0, 80, 40, isRed);
    const int cutRows = drawn.rowsWith(0, 40, 80, 80, isBlue);
    EXPECT_GT(shrunkRows, 0);
    // Fewer than half the cut text's rows means the shrunk text's font got smaller instead of its
    // line being cut at 80 points.
    EXPECT_LT(shrunkRows * 2, cutRows) << "shrunk towards its minimum size to fit 80 points";
    const int wrappedRows = drawn.rowsWith(0, 80, 80, 140, isRed);
    EXPECT_GT(wrappedRows, 20) << "more than one line of 12 points";
}

TEST_F(SkinnedTest, StretchyTextGrowsTheRowAndAReusedRowShowsItsNewText) {
    // Both cells use the "note" skin, so they differ only in the body text.
    const auto cellFor = [&](const std::string& text) {
        return platform::makeRef<quillet::CCSkinnedTableViewCell>(
            Value(D{{"type", "note"}, {"body", text}}), skin("note"), "note", &formModel_, false, nullptr);
    };
    const auto shortCell = cellFor("Hi");
    const auto longCell = cellFor("a text of many words that takes three or more lines of the row");
    const float shortHeight = shortCell->determineHeightForRow();
    const float lineHeight =
        quillet::CCSkinnedItemRenderer::createLabelForStretchyItem(
            *CCSkinnedView::skinItemForId("body", skin("note")), "Hi", {{4, 4}, {112, 20}})
            ->frame()
            .size.height;
    // The background is 40 points and holds a 20-point label slot, so the row is 40 plus how far
    // the fitted label differs from 20; a 24-point line would give 44.
    EXPECT_FLOAT_EQ(shortHeight, 40 + lineHeight - 20)
        << "the background's 40 with the label for the item's 20";
    // The long text must add at least two more lines of the same height.
    EXPECT_GE(longCell->determineHeightForRow(), shortHeight + 2 * lineHeight);

    // The label is captured before the update so the test can show the update reuses it.
    platform::ui::Label* label = longCell->skinnedView()->stretchyLabel();
    // Updating the long cell with the short text must shrink its row back to the short height.
    longCell->updateWithUIElement(Value(D{{"type", "note"}, {"body", "Hi"}}), &formModel_, false);
    EXPECT_FLOAT_EQ(longCell->determineHeightForRow(), shortHeight);
    EXPECT_EQ(longCell->skinnedView()->stretchyLabel(), label) << "the label is made once";
    EXPECT_EQ(label->text(), "Hi");
    EXPECT_FLOAT_EQ(label->frame().size.height, lineHeight) << "the label keeps the size it fits";
}

/// A session link whose reachability the test sets.
class ReachabilityLink : public quillet::CCServerDataSessionLink {
public:
    // Only the reachability status is overridden; everything else comes from the base link.
    explicit ReachabilityLink(int status) : status_(status) {}
    int reachabilityStatus() override { return status_; }

private:
    int status_;
};

TEST_F(SkinnedTest, TheStatusLightFollowsReachabilityAndTheSpinnerIsMadeOnceOverItsItem) {
    // Status 0 draws red, and both 1 and 2 draw green.
    const std::pair<int, bool (*)(Pixel)> cases[] = {{0, isRed}, {1, isGreen}, {2, isGreen}};
    for (const auto& [status, shows] : cases) {
        // The link is set before the view is built, so each case's view sees its own status.
        quillet::CCAbstractServerData::setSessionLink(std::make_shared<ReachabilityLink>(status));
        EXPECT_TRUE(shows(Drawing(*view(Value(D{{"type", "status"}}), "status")).at(10, 10))) << status;
    }
    // Cleared so the spinner checks below and later tests run without a link.
    quillet::CCAbstractServerData::setSessionLink(nullptr);

    const Ref<CCSkinnedView> busy = view(Value(D{{"type", "status"}}), "status");
    // The first draw is what makes the spinner.
    Drawing first(*busy);
    platform::ui::ActivityIndicatorView* spinner = busy->spinner();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->center().x, 80) << "sized to fit about the item's centre";
    EXPECT_EQ(spinner->center().y, 20);
    // A second draw must keep the same spinner and leave a single subview.
    Drawing second(*busy);
    EXPECT_EQ(busy->spinner(), spinner);
    EXPECT_EQ(busy->subviews().size(), 1u);
}

TEST_F(SkinnedTest, ActivationsReplaceImagesAndAnUpdateRecomputesThem) {
    // Only the token "seen" is listed, so "seen->" entries can take effect and "unseen->" ones
    // cannot.
    quillet::CCDataStore::sharedInstance()->setImageActivationList(Value::Array{Value("seen")});
    struct Case {
        const char* activate;
        bool (*picture)(Pixel);
    };
    // Red means the activation swapped in the themed image; green means the placeholder stayed.
    // The plain form is token, then source, then "@" and the item id; the entries without an item
    // or with an extra "@" are expected to change nothing.
    const Case cases[] = {
        {"seen->theme://images/on.png@picture", isRed},
        {"unseen->theme://images/on.png@picture", isGreen},
        {"seen->x@picture", isGreen},  // shorter than 2 characters: no source
        {"seen->theme://images/on.png", isGreen},
        {"seen->a@b@picture|broken", isGreen},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(
            c.picture(Drawing(*view(Value(D{{"type", "row"}, {"activate", c.activate}}), "row")).at(100, 15)))
            << c.activate;

    // Built with both an activation and a deactivation so the update below must drop both.
    const Ref<CCSkinnedView> reused = view(Value(D{{"type", "row"},
                                                   {"activate", "seen->theme://images/on.png@picture"},
                                                   {"deactivate", "seen->name"}}),
                                           "row");
    // The new element has neither key, so drawing must show the placeholder and the name again.
    reused->updateWithUIElement(Value(D{{"type", "row"}, {"name", "WWW"}}), &formModel_, false);
    const Drawing drawn(*reused);
    EXPECT_TRUE(isGreen(drawn.at(100, 15))) << "the old element's activation is gone";
    EXPECT_GT(drawn.count(4, 4, 90, 36, isRed), 20) << "and so is its deactivation";
}

TEST_F(SkinnedTest, DisabledItemsHighlightAndSizesComeFromTheSkin) {
    const Ref<CCSkinnedView> row = view(Value(D{{"type", "row"}}), "row");
    // A disabled "picture" is expected to draw blue at its point.
    row->setDisabledItem("picture");
    EXPECT_TRUE(isBlue(Drawing(*row).at(100, 15)));
    // The size comes from the skin, 120 by 40, whatever size is offered.
    EXPECT_EQ(row->sizeThatFits({500, 500}).width, 120);
    EXPECT_EQ(row->sizeThatFits({500, 500}).height, 40);
    const platform::CGRect popover = row->popoverRectForSkinItem("name", 10);
    EXPECT_EQ(popover.origin.x, 4);
    EXPECT_EQ(popover.size.width, 100);
    EXPECT_EQ(popover.size.height, 32);
    // An id that is not in the skin gives a rectangle of zero width.
    EXPECT_EQ(row->popoverRectForSkinItem("nothing", 10).size.width, 0);

    // Without setShouldHighlightOnTouch, highlighting adds no subview.
    row->setHighlighted(true);
    EXPECT_TRUE(row->subviews().empty()) << "no overlay unless asked";
    row->setHighlighted(false);
    row->setShouldHighlightOnTouch(true);
    row->setHighlighted(true);
    // Once asked, a single overlay covers the full 120-point width at alpha 0.4, and
    // unhighlighting removes it.
    ASSERT_EQ(row->subviews().size(), 1u);
    EXPECT_FLOAT_EQ(row->subviews()[0]->alpha(), 0.4f);
    EXPECT_EQ(row->subviews()[0]->frame().size.width, 120);
    row->setHighlighted(false);
    EXPECT_TRUE(row->subviews().empty());

    auto cell = platform::makeRef<quillet::CCSkinnedTableViewCell>(Value(D{{"type", "row"}}), skin("row"),
                                                                   "row", &formModel_, false, nullptr);
    // Selecting the cell must highlight its skinned view.
    cell->setSelected(true, false);
    EXPECT_TRUE(cell->skinnedView()->isHighlighted());
}

}  // namespace
}  // namespace skinnedtest
