/*
 * Tests TableView through a TableViewController subclass that counts the cells it builds and
 * records each row the table asks about or selects, plus a cell coloured by its row whose pixels
 * are read back from window snapshots. The table sits at window y 100 and is 300 by 440, so with
 * 44-point rows a window point at y lies in row (y − 100 + offset) / 44. Tests drive it with the
 * fixture's finger, wheel and clock, change the data source's fields and reload. They check cell
 * reuse, the delay that lets a drag start on a row's button, selection and its redirection,
 * section geometry, scrolling to a row, and the lines logged for a faulty data source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/GeometryStrings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "tests/platform/ui/OverlayInput.h"
#include "tests/platform/ui/SnapshotPixels.h"
#include "tests/support/LogCapture.h"

namespace platform::ui {
namespace {

/// A skinned row button: it acts as soon as a touch begins on it, and passes the touch on.
class RowButton : public View {
public:
    using View::View;
    void touchesBegan(const TouchSet& touches, Event* event) override {
        ++presses;
        // Passing the touch on lets it reach the row, which is why a held press on the button
        // still selects the row.
        View::touchesBegan(touches, event);
    }
    int presses = 0;
};

/// A cell with a button over its left half, counting its reuses.
class ButtonCell : public TableViewCell {
public:
    // "button" is the identifier Rows dequeues with, so cells from that pool come back as
    // ButtonCell.
    ButtonCell() : TableViewCell(TableViewCellStyle::Default, "button") { contentView()->addSubview(button); }
    // Only counts the reuse; row and button keep whatever they held until cellForRowAtIndexPath
    // sets row again.
    void prepareForReuse() override { ++reuses; }
    Ref<RowButton> button = makeRef<RowButton>(CGRectMake(0, 0, 150, 44));
    int row = -1;
    int reuses = 0;
};

/// Rows of button cells, made or reused, with what the table asked and told.
class Rows : public TableViewController {
public:
    explicit Rows(int count, TableViewStyle style = TableViewStyle::Plain)
        : TableViewController(style), count(count) {}

    int numberOfSectionsInTableView(TableView&) override { return sections; }
    int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? count : secondCount; }
    Ref<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
        // The static_cast relies on each cell queued under "button" being a ButtonCell; made grows
        // only for new cells, so its size is the number of cells ever built.
        Ref<TableViewCell> reused = table.dequeueReusableCellWithIdentifier("button");
        Ref<ButtonCell> cell =
            reused ? Ref<ButtonCell>(static_cast<ButtonCell*>(reused.get())) : makeRef<ButtonCell>();
        if (!reused) made.push_back(cell);
        cell->row = path.row;
        return cell;
    }
    float heightForRowAtIndexPath(TableView& table, IndexPath path) override {
        // Heights repeat by row: with {30, 50}, rows 0, 1 and 2 get 30, 50 and 30.
        return heights.empty() ? table.rowHeight() : heights[std::size_t(path.row) % heights.size()];
    }
    std::string titleForHeaderInSection(TableView&, int section) override {
        // The tests use an empty title to mean the section has none.
        return headers ? "Section " + std::to_string(section) : "";
    }
    std::string titleForFooterInSection(TableView&, int section) override {
        return footers ? "End " + std::to_string(section) : "";
    }
    std::optional<float> heightForHeaderInSection(TableView&, int section) override {
        // Sections past the end of the vector, or given nullopt, fall back to the table's own
        // height.
        return section < int(headerHeights.size()) ? headerHeights[std::size_t(section)] : std::nullopt;
    }
    std::optional<float> heightForFooterInSection(TableView&, int section) override {
        return section < int(footerHeights.size()) ? footerHeights[std::size_t(section)] : std::nullopt;
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath path) override {
        asked.push_back(path);
        // redirect has three states: empty agrees to the tapped path, an empty inner value
        // refuses, and a held path selects that row instead.
        return redirect ? std::optional<IndexPath>(*redirect) : path;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath path) override { selected.push_back(path); }

    int count;
    int sections = 1;
    int secondCount = 0;
    bool headers = false, footers = false;
    std::vector<float> heights;
    /// A section's own header and footer heights; nothing or none given: the table's.
    std::vector<std::optional<float>> headerHeights, footerHeights;
    std::optional<std::optional<IndexPath>> redirect;
    std::vector<Ref<ButtonCell>> made;
    std::vector<IndexPath> asked, selected;
};

/// A table of 300 x 440 at (0, 100) of the window: ten rows of 44 show at once.
class TableViewTest : public testsupport::OverlayInput {
protected:
    // displayIfNeeded lays the table out, so the visible cells exist before the test queries them.
    void show(TableViewController* controller) {
        table_ = controller->tableView();
        table_->setFrame(CGRectMake(0, 100, 300, 440));
        ui_->addSubview(table_);
        ui_->displayIfNeeded();
    }
    /// The cells among the table's subviews.
    std::vector<TableViewCell*> cellSubviews() const {
        std::vector<TableViewCell*> cells;
        // Headers, footers and other subviews are skipped, so this counts only the cells on show.
        for (const Ref<View>& view : table_->subviews())
            if (auto* cell = dynamic_cast<TableViewCell*>(view.get())) cells.push_back(cell);
        return cells;
    }
    ButtonCell* cellAt(int row) const {
        // Valid only while the shown controller is Rows; for a row scrolled out, the table's
        // lookup gives null.
        return static_cast<ButtonCell*>(table_->cellForRowAtIndexPath({0, row}));
    }

    Ref<Rows> rows_ = makeRef<Rows>(1000);
    TableView* table_ = nullptr;
};

TEST_F(TableViewTest, AThousandRowsScrolledEndToEndHoldCellsOnlyWhereTheyShow) {
    show(rows_);
    // 1,000 rows of 44 points each.
    EXPECT_EQ(CGSizeMake(300, 44000), table_->contentSize());
    // Steps of 17 points reach offsets that are mostly not multiples of 44, up to 43,560.
    for (float y = 0; y <= 44000 - 440; y += 17) {
        table_->setContentOffset(CGPointMake(0, y));
        const std::vector<IndexPath> paths = table_->indexPathsForVisibleRows();
        ASSERT_EQ(int(std::floor(y / 44)), paths.front().row) << y;
        // At y 17, for example, rows 0 to ceil(457 / 44) − 1 = 10 show: eleven rows, with both end
        // rows partly visible.
        ASSERT_EQ(int(std::ceil((y + 440) / 44)) - 1, paths.back().row) << y;
        ASSERT_EQ(paths.size(), cellSubviews().size()) << "every other cell went to the pool";
        for (const IndexPath& path : paths) {
            ASSERT_EQ(path.row, cellAt(path.row)->row);
            ASSERT_EQ(table_->rectForRowAtIndexPath(path), cellAt(path.row)->frame());
        }
    }
    EXPECT_EQ(999, table_->indexPathsForVisibleRows().back().row);
    EXPECT_LE(rows_->made.size(), 12u) << "a thousand rows from a dozen cells";
}

TEST_F(TableViewTest, AReusedCellIsTheSameObjectWithItsSubviews) {
    show(rows_);
    ButtonCell* first = cellAt(0);
    RowButton* button = first->button.get();
    // At offset 44, rows 1 to 10 show, so row 0's cell goes to the pool and comes straight back
    // for row 10.
    table_->setContentOffset(CGPointMake(0, 44));
    EXPECT_EQ(nullptr, table_->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(first, cellAt(10)) << "row 10 scrolled in with the cell row 0 left";
    EXPECT_EQ(1, first->reuses);
    EXPECT_EQ(10, first->row);
    ASSERT_EQ(1u, first->contentView()->subviews().size());
    EXPECT_EQ(button, first->contentView()->subviews().front().get());
    EXPECT_EQ(table_, first->superview());
}

TEST_F(TableViewTest, ADragFromARowButtonScrollsWithoutPressingItAndAStillTapPressesItAfterTheDelay) {
    show(rows_);
    RowButton* button = cellAt(2)->button.get();
    // Window y 200 is table y 100, inside row 2 (88–132), and x 50 falls on its button (0–150).
    finger(SDL_FINGERDOWN, {50, 200});  // row 2, its button
    clock_->advance(0.05);
    finger(SDL_FINGERMOTION, {50, 180});
    clock_->advance(0.05);
    // Total travel from 200 to 112 is 88 points, all of it in the offset.
    finger(SDL_FINGERMOTION, {50, 112});
    finger(SDL_FINGERUP, {50, 112});
    EXPECT_EQ(88, table_->contentOffset().y);
    EXPECT_EQ(0, button->presses);
    EXPECT_TRUE(rows_->selected.empty()) << "a drag selects nothing";
    // Lets any glide set off by the release run out before the offset is reset.
    run(3);

    table_->setContentOffset(CGPointZero);
    // Fetched again because scrolling may have put row 2 on another cell.
    button = cellAt(2)->button.get();
    finger(SDL_FINGERDOWN, {50, 200});
    // 0.1 s falls before the press delay and 0.2 s after it.
    run(0.1);
    EXPECT_EQ(0, button->presses);
    run(0.1);
    EXPECT_EQ(1, button->presses);
    finger(SDL_FINGERUP, {50, 200});
    EXPECT_EQ((std::vector<IndexPath>{{0, 2}}), rows_->selected)
        << "the button passes the touch on to the row";
}

TEST_F(TableViewTest, TheToolkitsButtonInARowFiresOnlyForAFingerHeldStill) {
    show(rows_);
    std::string fired;
    // The button covers x 200–300 of row 3, which spans table y 132–176.
    auto button = makeRef<Button>(CGRectMake(200, 0, 100, 44));
    button->addTarget([&](Button&, Event*) { fired += "d"; }, ControlEventTouchDown);
    button->addTarget([&](Button&, Event*) { fired += "u"; }, ControlEventTouchUpInside);
    cellAt(3)->contentView()->addSubview(button);
    finger(SDL_FINGERDOWN, {250, 250});  // row 3, the button
    // A 50-point move is a drag even with no time passing, and the offset becomes 50.
    finger(SDL_FINGERMOTION, {250, 200});
    finger(SDL_FINGERUP, {250, 200});
    EXPECT_EQ("", fired) << "the drag scrolled";
    EXPECT_EQ(50, table_->contentOffset().y);
    run(3);

    table_->setContentOffset(CGPointZero);
    finger(SDL_FINGERDOWN, {250, 250});
    run(0.2);
    EXPECT_EQ("d", fired);
    finger(SDL_FINGERUP, {250, 250});
    EXPECT_EQ("du", fired);
}

TEST_F(TableViewTest, ALiftedFingerSelectsTheRowTheDelegateAgreesTo) {
    show(rows_);
    // Window y 150 is table y 50, row 1; x 200 is past its button.
    finger(SDL_FINGERDOWN, {200, 150});  // row 1, beside its button
    // The finger lifts before the delay has passed, and the row is still selected.
    finger(SDL_FINGERUP, {200, 150});
    EXPECT_EQ((std::vector<IndexPath>{{0, 1}}), rows_->selected);
    EXPECT_EQ(IndexPath({0, 1}), table_->indexPathForSelectedRow());
    EXPECT_TRUE(cellAt(1)->isSelected());
    Label* text = cellAt(1)->textLabel();
    EXPECT_EQ(cellAt(1)->contentView(), text->superview());
    // The label sits 10 points in from each side and fills the 44-point row.
    EXPECT_EQ(CGRectMake(10, 0, 280, 44), text->frame());
    EXPECT_TRUE(text->isHighlighted()) << "white on the selection";

    rows_->redirect = std::optional<IndexPath>(IndexPath{0, 5});
    finger(SDL_FINGERDOWN, {200, 150});
    finger(SDL_FINGERUP, {200, 150});
    EXPECT_EQ(IndexPath({0, 5}), table_->indexPathForSelectedRow());
    // Selecting row 5 instead clears row 1's cell and its label highlight.
    EXPECT_FALSE(cellAt(1)->isSelected());
    EXPECT_FALSE(text->isHighlighted());
    EXPECT_TRUE(cellAt(5)->isSelected());

    rows_->redirect = std::optional<IndexPath>();
    finger(SDL_FINGERDOWN, {200, 150});
    finger(SDL_FINGERUP, {200, 150});
    EXPECT_EQ(IndexPath({0, 5}), table_->indexPathForSelectedRow()) << "refused: the selection stays";
    // The refusal never reaches didSelect, so only the first and the redirected selections are
    // recorded.
    EXPECT_EQ(2u, rows_->selected.size());

    // The selection follows the row, not the cell, across reuse.
    table_->setContentOffset(CGPointMake(0, 1000));
    for (TableViewCell* cell : table_->visibleCells()) EXPECT_FALSE(cell->isSelected());
    table_->setContentOffset(CGPointZero);
    // Scrolling back gives row 5 a cell again, and the table marks it selected once more.
    EXPECT_TRUE(cellAt(5)->isSelected());
    table_->deselectRowAtIndexPath({0, 5}, true);
    EXPECT_FALSE(table_->indexPathForSelectedRow());
    EXPECT_FALSE(cellAt(5)->isSelected());
}

TEST_F(TableViewTest, TheWheelScrollsTheTableAndBringsInRows) {
    show(rows_);
    wheel({150, 300}, -3);
    // Three notches of 40 points each.
    EXPECT_EQ(120, table_->contentOffset().y);
    EXPECT_EQ(2, table_->indexPathsForVisibleRows().front().row);
    // Rows floor(120 / 44) = 2 through ceil(560 / 44) − 1 = 12.
    EXPECT_EQ(12, table_->indexPathsForVisibleRows().back().row);
}

/// A cell whose content draws the colour of the row it shows, as a skinned row draws its element.
class SwatchCell : public TableViewCell {
public:
    class Swatch : public View {
    public:
        using View::View;
        // Fills whatever it is asked to redraw with its row's colour.
        void drawRect(CGRect rect) override {
            GraphicsContext* context = GraphicsContext::current();
            context->setFillColor(colourOfRow(row));
            context->fillRect(rect);
        }
        int row = -1;
    };
    SwatchCell() : TableViewCell(TableViewCellStyle::Default, "swatch") {
        swatch->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        contentView()->addSubview(swatch);
    }
    /// A colour of its own for each of 64 rows in a row, whole bytes so a pixel reads back exact.
    static Color colourOfRow(int row) {
        // Each channel takes 0, 80, 160 or 240 from a base-4 digit of the row, so rows 0 to 63 get
        // distinct colours and row 64 repeats row 0.
        return {float(row % 4 * 80) / 255, float(row / 4 % 4 * 80) / 255, float(row / 16 % 4 * 80) / 255, 1};
    }
    void showRow(int row) {
        swatch->row = row;
        // A reused cell has to draw again for its new row; without this the pool would show the
        // old row's colour.
        swatch->setNeedsDisplay();
    }
    // The autoresizing mask set in the constructor keeps the swatch filling the content view when
    // the cell is resized.
    Ref<Swatch> swatch = makeRef<Swatch>(contentView()->bounds());
};

class SwatchRows : public TableViewController {
public:
    int numberOfRowsInSection(TableView&, int) override { return 200; }
    Ref<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
        Ref<TableViewCell> reused = table.dequeueReusableCellWithIdentifier("swatch");
        Ref<SwatchCell> cell =
            reused ? Ref<SwatchCell>(static_cast<SwatchCell*>(reused.get())) : makeRef<SwatchCell>();
        cell->showRow(path.row);
        return cell;
    }
};

// A cell taken from the pool is drawn again for its new row before the screen shows it, whatever
// brought the rows in: the wheel alone, a step at a time or many rows at once, either way.
TEST_F(TableViewTest, RowsTheWheelBringsInShowTheirOwnDrawingInOrder) {
    Ref<SwatchRows> swatches = makeRef<SwatchRows>();
    show(swatches);
    // The offsets reached run 40, 80, 240, 720, 600, 1,600, 0 and 280: the 40-notch step would be
    // −1,600 from 1,600 and lands exactly on 0.
    for (float notches : {-1.0f, -1.0f, -4.0f, -12.0f, 3.0f, -25.0f, 40.0f, -7.0f}) {
        wheel({150, 300}, notches);
        const Ref<platform::Image> screen = ui_->snapshot();
        const float offset = table_->contentOffset().y;
        // The middle of every row whose middle shows.
        for (int row = int((offset + 22) / 44); row * 44 + 22 < offset + 440; ++row) {
            // At offset 40, for example, row 1 is checked at window y 100 + 66 − 40 = 126.
            const int y = 100 + row * 44 + 22 - int(offset);
            const Color colour = SwatchCell::colourOfRow(row);
            // Adding 0.5 rounds back to the whole byte the colour was built from.
            const testsupport::RGBA expected{std::uint8_t(colour.red * 255 + 0.5f),
                                             std::uint8_t(colour.green * 255 + 0.5f),
                                             std::uint8_t(colour.blue * 255 + 0.5f), 255};
            const CGPoint at = onScreen(CGPointMake(200, float(y)));
            ASSERT_EQ(expected, testsupport::pixelAt(*screen, int(at.x), int(at.y)))
                << "row " << row << " at y " << y << " after " << notches << " notches, offset " << offset;
        }
    }
}

TEST_F(TableViewTest, SectionsTitlesAndHeightsPlaceTheRows) {
    rows_->count = 3;
    rows_->sections = 2;
    rows_->secondCount = 2;
    rows_->headers = rows_->footers = true;
    rows_->heights = {30, 50};
    show(rows_);
    // Section 0: header 22, rows 30 50 30, footer 22; section 1: header 22, rows 30 50, footer 22.
    EXPECT_EQ(CGRectMake(0, 0, 300, 154), table_->rectForSection(0));
    EXPECT_EQ(CGRectMake(0, 154, 300, 124), table_->rectForSection(1));
    EXPECT_EQ(CGRectZero, table_->rectForSection(2));
    // After the 22-point header and row 0's 30 points, row 1 starts at 52.
    EXPECT_EQ(CGRectMake(0, 52, 300, 50), table_->rectForRowAtIndexPath({0, 1}));
    // 154 + 22 + 30 = 206.
    EXPECT_EQ(CGRectMake(0, 206, 300, 50), table_->rectForRowAtIndexPath({1, 1}));
    EXPECT_EQ(278, table_->contentSize().height);
    ASSERT_TRUE(table_->headerViewForSection(1));
    EXPECT_EQ(CGRectMake(0, 154, 300, 22), table_->headerViewForSection(1)->frame());
    ASSERT_EQ(1u, table_->headerViewForSection(1)->subviews().size());
    auto* title = dynamic_cast<Label*>(table_->headerViewForSection(1)->subviews().front().get());
    ASSERT_TRUE(title);
    EXPECT_EQ("Section 1", title->text());
    EXPECT_EQ(CGRectMake(10, 0, 280, 22), title->frame());
    EXPECT_EQ(CGRectMake(0, 256, 300, 22), table_->footerViewForSection(1)->frame());
    // Section 1's header spans 154–176 and its first row 176–206.
    EXPECT_EQ(IndexPath({1, 0}), table_->indexPathForRowAtPoint({10, 180}));
    EXPECT_FALSE(table_->indexPathForRowAtPoint({10, 160})) << "a header is no row";

    // Without titles a plain section has no header; a grouped one keeps a gap and insets its rows.
    auto grouped = makeRef<Rows>(2, TableViewStyle::Grouped);
    grouped->sections = 2;
    grouped->secondCount = 1;
    grouped->tableView()->setFrame(CGRectMake(0, 0, 300, 400));
    grouped->tableView()->reloadData();
    // Rows are inset 10 points on each side, with a 10-point gap above.
    EXPECT_EQ(CGRectMake(10, 10, 280, 44), grouped->tableView()->rectForRowAtIndexPath({0, 0}));
    // Section 0 is 10 + 2 × 44 + 10 = 108 tall, and section 1 is 10 + 44 + 10 = 64 tall.
    EXPECT_EQ(CGRectMake(0, 108, 300, 64), grouped->tableView()->rectForSection(1));
    grouped->tableView()->setSectionHeaderHeight(std::numeric_limits<float>::infinity());
    // The infinite header height is logged once per section and treated as zero, so section 1
    // starts at 88 + 10 = 98 and is 44 + 10 tall.
    const auto lines = testsupport::linesLoggedBy([&] { grouped->tableView()->reloadData(); });
    EXPECT_EQ(2u, lines.size()) << "one for each section's header";
    EXPECT_EQ(CGRectMake(0, 98, 300, 54), grouped->tableView()->rectForSection(1)) << "headers of no height";
    // A section's own heights: no gap over the second or under the first, a taller titled header.
    grouped->headerHeights = {std::nullopt, 0.0f};
    grouped->footerHeights = {0.0f};
    grouped->tableView()->setSectionHeaderHeight(10);
    grouped->tableView()->reloadData();
    EXPECT_EQ(CGRectMake(0, 0, 300, 98), grouped->tableView()->rectForSection(0));
    EXPECT_EQ(CGRectMake(0, 98, 300, 54), grouped->tableView()->rectForSection(1));
    rows_->headerHeights = {40.0f};
    rows_->headers = true;
    table_->reloadData();
    EXPECT_EQ(CGRectMake(0, 0, 300, 40), table_->headerViewForSection(0)->frame());
    rows_->headerHeights.clear();
    rows_->headers = rows_->footers = false;
    table_->reloadData();
    // Three rows of 30, 50 and 30 with neither header nor footer.
    EXPECT_EQ(CGRectMake(0, 0, 300, 110), table_->rectForSection(0));
    EXPECT_FALSE(table_->headerViewForSection(0));
}

TEST_F(TableViewTest, ScrollingToARowBringsItIntoViewOrToTheTop) {
    show(rows_);
    // Row 20 spans 880–924: from 0 its bottom goes to the view's bottom at 924 − 440 = 484, from
    // 2,000 its top goes to the top at 880, and row 999 at the top would need 43,956, held at
    // 44,000 − 440 = 43,560.
    struct Case {
        float from;
        int row;
        TableViewScrollPosition position;
        float to;
    } cases[] = {
        {0, 5, TableViewScrollPosition::None, 0},        // in view already
        {0, 20, TableViewScrollPosition::None, 484},     // its bottom at the bottom
        {2000, 20, TableViewScrollPosition::None, 880},  // its top at the top
        {0, 20, TableViewScrollPosition::Top, 880},
        {0, 999, TableViewScrollPosition::Top, 43560},  // no further than the end
    };
    for (const Case& c : cases) {
        table_->setContentOffset(CGPointMake(0, c.from));
        table_->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_EQ(c.to, table_->contentOffset().y) << c.row << " from " << c.from;
        // Whatever the case, the row ends up on show with a cell.
        EXPECT_TRUE(table_->cellForRowAtIndexPath({0, c.row}));
    }
    table_->scrollToRowAtIndexPath({0, 100}, TableViewScrollPosition::Top, true);
    run(1);
    // The animated scroll lands at 100 × 44.
    EXPECT_EQ(4400, table_->contentOffset().y);
    EXPECT_EQ(100, table_->indexPathsForVisibleRows().front().row);
    const auto lines = testsupport::linesLoggedBy([&] {
        // Row 1,000 is past the last row, so one line is logged and the offset stays put.
        table_->scrollToRowAtIndexPath({0, 1000}, TableViewScrollPosition::Top, false);
    });
    EXPECT_EQ(1u, lines.size());
    EXPECT_EQ(4400, table_->contentOffset().y);
}

/// A data source at fault in every way it can be.
class FaultyRows : public TableViewController {
public:
    int numberOfSectionsInTableView(TableView&) override { return sections; }
    // Section 0 claims a negative row count; section 1 has 3 rows.
    int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? -5 : 3; }
    Ref<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath path) override {
        return path.row == 1 ? nullptr : makeRef<TableViewCell>();
    }
    float heightForRowAtIndexPath(TableView&, IndexPath path) override {
        return path.row == 2 ? std::numeric_limits<float>::quiet_NaN() : 44;
    }
    int sections = 2;
};

TEST_F(TableViewTest, AFaultyDataSourceIsLoggedAndShownEmpty) {
    auto faulty = makeRef<FaultyRows>();
    std::vector<std::string> lines = testsupport::linesLoggedBy([&] { show(faulty); });
    // In order, one line for the negative count, one for the NaN height and one for the missing
    // cell.
    ASSERT_EQ(3u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("-5")) << lines[0];
    EXPECT_NE(std::string::npos, lines[1].find("nan")) << lines[1];
    EXPECT_NE(std::string::npos, lines[2].find("no cell")) << lines[2];
    EXPECT_EQ(0, table_->numberOfRowsInSection(0));
    EXPECT_EQ(3, table_->numberOfRowsInSection(1));
    // Section 1's rows are 44 + 44 + 0.
    EXPECT_EQ(88, table_->contentSize().height) << "the NaN row has no height";
    // Row 1 is the one the data source gave no cell for.
    TableViewCell* empty = table_->cellForRowAtIndexPath({1, 1});
    ASSERT_TRUE(empty) << "an empty row stands in";
    EXPECT_TRUE(empty->contentView()->subviews().empty());

    // A negative section count is logged and shown as no sections at all.
    faulty->sections = -1;
    lines = testsupport::linesLoggedBy([&] { table_->reloadData(); });
    EXPECT_EQ(1u, lines.size());
    EXPECT_EQ(0, table_->numberOfSections());
    EXPECT_TRUE(table_->visibleCells().empty());
}

TEST_F(TableViewTest, ReloadingShowsTheNewRowsFromThePool) {
    show(rows_);
    const std::size_t made = rows_->made.size();
    rows_->count = 4;
    table_->reloadData();
    // Only four rows show where ten did, and the surplus cells leave the table.
    EXPECT_EQ(4u, table_->visibleCells().size());
    EXPECT_EQ(4u, cellSubviews().size());
    EXPECT_EQ(made, rows_->made.size()) << "the old cells serve again";
    // 4 × 44.
    EXPECT_EQ(176, table_->contentSize().height);
    table_->selectRowAtIndexPath(IndexPath{0, 3}, false, TableViewScrollPosition::None);
    rows_->count = 2;
    table_->reloadData();
    // Row 3 no longer exists after shrinking to two rows.
    EXPECT_FALSE(table_->indexPathForSelectedRow()) << "the selected row is gone";

    table_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    EXPECT_TRUE(cellAt(0)->separatorView()->isHidden());
    table_->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    EXPECT_FALSE(cellAt(0)->separatorView()->isHidden());
    // A one-point line along the bottom of the 44-point row.
    EXPECT_EQ(CGRectMake(0, 43, 300, 1), cellAt(0)->separatorView()->frame());
}

}  // namespace
}  // namespace platform::ui
