#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "tests/platform/ui/OverlayInput.h"

namespace platform::ui {
namespace {

/// Empty when two snapshots agree to the bit, else how many pixels differ and the first of them.
std::string difference(const platform::Image& shown, const platform::Image& expected) {
    if (shown.width() != expected.width() || shown.height() != expected.height()) return "the sizes differ";
    const std::uint8_t* a = shown.raster().rgba.get();
    const std::uint8_t* b = expected.raster().rgba.get();
    const std::size_t bytes = std::size_t(shown.width()) * shown.height() * 4;
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < bytes; i += 4)
        if (std::memcmp(&a[i], &b[i], 4) != 0 && differing++ == 0) first = i;
    if (differing == 0) return {};
    std::ostringstream out;
    const std::size_t pixel = first / 4;
    out << differing << " pixels differ, the first at screen (" << pixel % shown.width() << ", "
        << pixel / shown.width() << "): shown " << int(a[first]) << "," << int(a[first + 1]) << ","
        << int(a[first + 2]) << "," << int(a[first + 3]) << ", expected " << int(b[first]) << ","
        << int(b[first + 1]) << "," << int(b[first + 2]) << "," << int(b[first + 3]);
    return out.str();
}

/// What the display pass left on the screen against the same state drawn afresh from the tree.
std::string differenceFromFreshDraw(Window& window) {
    const Ref<platform::Image> shown = window.snapshot();
    window.screen().markAllDirty();
    return difference(*shown, *window.snapshot());
}

/// A row: its number as text, and a swatch of the row's own colour at its right.
class NumberedCell : public TableViewCell {
public:
    NumberedCell() : TableViewCell(TableViewCellStyle::Default, "numbered") {
        contentView()->addSubview(swatch);
    }
    void show(int row) {
        swatch->setBackgroundColor({float(row % 5) / 4, float(row % 3) / 2, float(row % 7) / 6, 1});
        textLabel()->setText("Row " + std::to_string(row) + " of the table");
    }
    void layoutSubviews() override {
        TableViewCell::layoutSubviews();
        swatch->setFrame(CGRectMake(bounds().size.width - 40, 6, 34, bounds().size.height - 12));
    }
    Ref<View> swatch = makeRef<View>();
};

/// 400 rows of heights 31 to 55, so rows and steps fall across each other.
class NumberedRows : public TableViewController {
public:
    int numberOfRowsInSection(TableView&, int) override { return 400; }
    float heightForRowAtIndexPath(TableView&, IndexPath path) override {
        return float(31 + path.row % 5 * 6);
    }
    Ref<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
        Ref<TableViewCell> cell = table.dequeueReusableCellWithIdentifier("numbered");
        if (!cell) cell = Ref<TableViewCell>(makeRef<NumberedCell>());
        static_cast<NumberedCell*>(cell.get())->show(path.row);
        return cell;
    }
};

/// A table in a clipping box that cuts its left edge and its foot, over a coloured ground, with a
/// translucent band and a label in front of it, both reaching over its edges.
class ScrolledPixelsTest : public testsupport::OverlayInput, public testing::WithParamInterface<int> {
protected:
    ScrolledPixelsTest() {
        ui_->setInterfaceOrientation(GetParam());
        auto ground = makeRef<View>(CGRectMake(0, 0, 768, 1024));
        ground->setBackgroundColor({0.2f, 0.5f, 0.3f, 1});
        ui_->addSubview(ground);
        box_->setClipsToBounds(true);
        ui_->addSubview(box_);
        table_ = rows_->tableView();
        table_->setFrame(CGRectMake(-12, 20, 320, 500));
        box_->addSubview(table_);
        auto band = makeRef<View>(CGRectMake(240, 300, 200, 60));
        band->setBackgroundColor({0.9f, 0.1f, 0.1f, 0.5f});
        ui_->addSubview(band);
        label_->setText("In front of the rows");
        ui_->addSubview(label_);
        // A scroll view of no colour of its own over stripes, showing tiles.
        for (int i = 0; i < 12; ++i) {
            auto stripe = makeRef<View>(CGRectMake(470, 560 + float(i) * 25, 250, 12));
            stripe->setBackgroundColor({0.9f, 0.9f, float(i) / 12, 1});
            ui_->addSubview(stripe);
        }
        loose_->setContentSize(CGSizeMake(250, 1000));
        for (int i = 0; i < 20; ++i) {
            auto tile = makeRef<View>(CGRectMake(float(i % 3) * 80, float(i) * 50, 60, 30));
            tile->setBackgroundColor({float(i % 4) / 3, 0.2f, 0.7f, 1});
            loose_->addSubview(tile);
        }
        ui_->addSubview(loose_);
        ui_->displayIfNeeded();
    }

    /// A finger moved over the table's middle by `distance` points up in `steps` frames of 1/60 s,
    /// then let go while moving.
    void fling(float distance, int steps) {
        const CGPoint from = CGPointMake(150, 450);
        auto push = [this](Uint32 type, CGPoint inWindow) {
            const CGPoint at =
                GetParam() == 4 ? CGPointMake(1024 - inWindow.y, inWindow.x) : onScreen(inWindow);
            testsupport::pushFinger(host_->windowID(), type, 1, 1, at.x / 1024, at.y / 768);
            platform::Application::sharedApplication().pumpEvents();
        };
        push(SDL_FINGERDOWN, from);
        for (int i = 1; i <= steps; ++i) {
            clock_->advance(1.0 / 60);
            push(SDL_FINGERMOTION, CGPointMake(from.x, from.y - distance * float(i) / float(steps)));
        }
        push(SDL_FINGERUP, CGPointMake(from.x, from.y - distance));
    }

    Ref<View> box_ = makeRef<View>(CGRectMake(40, 60, 420, 440));
    Ref<NumberedRows> rows_ = makeRef<NumberedRows>();
    TableView* table_ = nullptr;
    Ref<Label> label_ = makeRef<Label>(CGRectMake(100, 150, 300, 30));
    Ref<ScrollView> loose_ = makeRef<ScrollView>(CGRectMake(470, 560, 250, 300));
};

// What the screen shows after each step, with the pixels already shown moved and only what came
// into view drawn, is what a full draw of the same state shows.
TEST_P(ScrolledPixelsTest, EveryStepShowsWhatAFullDrawShows) {
    struct Step {
        const char* what;
        std::function<void()> take;
    };
    auto offset = [this](float y) { return [this, y] { table_->setContentOffset(CGPointMake(0, y)); }; };
    auto wheel = [this](float by) { return [this, by] { table_->scrollWheel(CGPointMake(0, by)); }; };
    const Step steps[] = {
        {"a whole step down", offset(44)},
        {"a whole step back up", offset(30)},
        {"a step under half a point", offset(30.4f)},
        {"a fractional step down", offset(61.7f)},
        {"a fractional step up", offset(12.25f)},
        {"a half point", offset(0.5f)},
        {"a step of most of the height", offset(420)},
        {"a jump past the height", offset(2400)},
        {"sideways", [this] { table_->setContentOffset(CGPointMake(7, 2400)); }},
        {"back and up", [this] { table_->setContentOffset(CGPointMake(0, 2391.6f)); }},
        {"the wheel down", wheel(37.5f)},
        {"the wheel up", wheel(-120)},
        {"two steps before one display",
         [this] {
             table_->setContentOffset(CGPointMake(0, 1800.8f));
             table_->setContentOffset(CGPointMake(0, 1777.3f));
         }},
        {"a step with a change in front waiting",
         [this] {
             label_->setText("Changed in front");
             table_->setContentOffset(CGPointMake(0, 1750));
         }},
        {"a step with a change behind waiting",
         [this] {
             ui_->subviews().front()->setBackgroundColor({0.1f, 0.1f, 0.6f, 1});
             table_->setContentOffset(CGPointMake(0, 1720.5f));
         }},
        {"a step with a row's new colour waiting",
         [this] {
             table_->visibleCells()[3]->setBackgroundColor({0.9f, 0.8f, 0.1f, 1});
             table_->setContentOffset(CGPointMake(0, 1711.2f));
         }},
        {"a step with the table's rows changed",
         [this] {
             table_->reloadData();
             table_->setContentOffset(CGPointMake(0, 1700));
         }},
        {"a scroll view of no colour over stripes", [this] { loose_->setContentOffset(CGPointMake(0, 40)); }},
        {"the same a fraction on", [this] { loose_->setContentOffset(CGPointMake(0, 52.6f)); }},
        {"a translucent scroll view of its own colour",
         [this] {
             loose_->setBackgroundColor(Color::white());
             loose_->setAlpha(0.7f);
             ui_->displayIfNeeded();
             loose_->setContentOffset(CGPointMake(0, 90));
         }},
    };
    for (const Step& step : steps) {
        step.take();
        EXPECT_EQ("", differenceFromFreshDraw(*ui_)) << step.what;
    }
}

TEST_P(ScrolledPixelsTest, AFlingShowsWhatAFullDrawShowsFrameByFrame) {
    for (float distance : {300.0f, -300.0f}) {
        fling(distance, 6);
        ASSERT_TRUE(table_->isDecelerating()) << distance;
        for (int frame = 0; frame < 40 && table_->isDecelerating(); ++frame) {
            run(1.0 / 60);
            ASSERT_EQ("", differenceFromFreshDraw(*ui_))
                << "fling of " << distance << ", frame " << frame << ", offset " << table_->contentOffset().y;
        }
        run(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, ScrolledPixelsTest, testing::Values(3, 4));

/// A view that, while it draws, marks another to draw.
class MarkingView : public View {
public:
    using View::View;
    void drawRect(CGRect rect) override {
        GraphicsContext::current()->setFillColor(Color::white());
        GraphicsContext::current()->fillRect(rect);
        if (other) other->setNeedsDisplay();
        other = nullptr;
    }
    View* other = nullptr;
};

/// Draws the number of times it drew, as a bar that long.
class DrawCounter : public View {
public:
    using View::View;
    void drawRect(CGRect) override {
        ++draws;
        GraphicsContext::current()->setFillColor({0, 0, 1, 1});
        GraphicsContext::current()->fillRect(CGRectMake(0, 0, float(draws * 10), 10));
    }
    int draws = 0;
};

class LabelAmongViewsTest : public testsupport::OverlayInput {};

// One label changed among a thousand views draws its new text and nothing else changes: the
// screen is what a full draw shows, and what a label made anew with the text shows, text after
// text and with tiles moved and changed around it.
TEST_F(LabelAmongViewsTest, AChangedLabelShowsWhatAFullDrawAndAFreshLabelShow) {
    std::vector<Ref<View>> tiles;
    for (int i = 0; i < 999; ++i) {
        auto tile = makeRef<View>(CGRectMake(float(i % 25) * 30.72f, float(i / 25) * 25.6f, 30.72f, 25.6f));
        tile->setBackgroundColor({float(i % 7) / 7, float(i % 5) / 5, 0.5f, 0.8f});
        ui_->addSubview(tile);
        tiles.push_back(tile);
    }
    // A tile's subview standing outside it, as a badge does.
    auto badge = makeRef<View>(CGRectMake(200, 40, 20, 20));
    badge->setBackgroundColor({0, 0, 0, 1});
    tiles[300]->addSubview(badge);
    auto label = makeRef<Label>(CGRectMake(284, 497, 200, 30));
    ui_->addSubview(label);
    ui_->displayIfNeeded();
    const struct {
        const char* text;
        std::function<void()> alsoChange;
    } changes[] = {
        {"Score: 1,024 points", nullptr},
        {"Score: 2,048 points", nullptr},
        {"", nullptr},
        {"A longer text than the label has room for", nullptr},
        {"Moved under", [&] { tiles[500]->setCenter(CGPointMake(380, 510)); }},
        {"Tile recoloured",
         [&] {
             tiles[512]->setBackgroundColor({1, 1, 0, 1});
         }},
        {"Tile hidden", [&] { tiles[513]->setHidden(true); }},
        {"Tile added over it",
         [&] {
             auto tile = makeRef<View>(CGRectMake(300, 490, 40, 40));
             tile->setBackgroundColor({0, 1, 1, 1});
             ui_->addSubview(tile);
         }},
        {"Tile removed", [&] { tiles[511]->removeFromSuperview(); }},
        {"Tile brought to the front", [&] { ui_->bringSubviewToFront(tiles[486]); }},
        {"Badge moved over it", [&] { badge->setCenter(CGPointMake(384, 205)); }},
        {"Badge given to another tile, over it",
         [&] {
             tiles[290]->addSubview(badge);
             badge->setCenter(CGPointMake(-77, 230));
         }},
    };
    for (const auto& change : changes) {
        label->setText(change.text);
        if (change.alsoChange) change.alsoChange();
        EXPECT_EQ("", differenceFromFreshDraw(*ui_)) << change.text;
        // A label made anew with the text shows the same: nothing of an earlier text is left.
        const Ref<platform::Image> changed = ui_->snapshot();
        auto fresh = makeRef<Label>(label->frame());
        fresh->setText(change.text);
        ui_->insertSubviewAboveSubview(fresh, label);
        label->setHidden(true);
        EXPECT_EQ("", difference(*changed, *ui_->snapshot())) << change.text;
        fresh->removeFromSuperview();
        label->setHidden(false);
    }
}

// A view marked by another while that one draws is drawn by the next pass, however deep in a wide
// tree it stands.
TEST_F(LabelAmongViewsTest, AViewMarkedWhileAnotherDrawsDrawsInTheNextPass) {
    auto marking = makeRef<MarkingView>(CGRectMake(0, 0, 100, 100));
    auto branch = makeRef<View>(CGRectMake(0, 200, 400, 400));
    for (int i = 0; i < 50; ++i) branch->addSubview(makeRef<View>(CGRectMake(float(i), 0, 1, 1)));
    auto counting = makeRef<DrawCounter>(CGRectMake(10, 10, 100, 10));
    branch->addSubview(counting);
    ui_->addSubview(branch);
    ui_->addSubview(marking);
    ui_->displayIfNeeded();
    ASSERT_EQ(1, counting->draws);
    for (int pass = 0; pass < 3; ++pass) {
        marking->other = counting.get();
        marking->setNeedsDisplay();
        ui_->displayIfNeeded();
        EXPECT_TRUE(ui_->needsDisplayPass()) << pass;
        ui_->displayIfNeeded();
        EXPECT_EQ(pass + 2, counting->draws) << pass;
        EXPECT_EQ("", differenceFromFreshDraw(*ui_)) << pass;
    }
}

}  // namespace
}  // namespace platform::ui
