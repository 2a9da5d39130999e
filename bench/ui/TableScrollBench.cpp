// A table of 1,000 rows scrolled by one row per frame, each frame shown by a display pass, beside
// drawing the rows in view afresh by hand with cairo onto the turned screen.
#include <string>

#include "bench/support/Pairs.h"
#include "bench/ui/HandDrawing.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace platform::ui::bench {
namespace {

constexpr float kRowHeight = 44;
const int kVisibleRows = int(float(HandDrawnScreen::kWidth) / kRowHeight) + 1;
constexpr Color kSeparatorGray{0.88f, 0.88f, 0.88f, 1};

Color stripeColor(int row) { return {float(row % 7) / 7, float(row % 5) / 5, 0.5f, 1}; }

/// A coloured stripe at the left of a row.
class Stripe : public View {
public:
    using View::View;
    int row = 0;
    void drawRect(CGRect rect) override {
        GraphicsContext* context = GraphicsContext::current();
        context->setFillColor(stripeColor(row));
        context->fillRect(rect);
    }
};

class StripeCell : public TableViewCell {
public:
    StripeCell() : TableViewCell(TableViewCellStyle::Default, "stripe") {
        contentView()->addSubview(stripe);
        textLabel();
    }
    void show(int row) {
        stripe->row = row;
        stripe->setNeedsDisplay();
        textLabel()->setText("Row " + std::to_string(row));
    }
    void layoutSubviews() override {
        TableViewCell::layoutSubviews();
        stripe->setFrame(CGRectMake(0, 0, 8, bounds().size.height));
    }
    Ref<Stripe> stripe = makeRef<Stripe>();
};

class Rows : public TableViewDataSource {
public:
    explicit Rows(int count) : count_(count) {}
    int numberOfRowsInSection(TableView&, int) override { return count_; }
    Ref<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
        Ref<TableViewCell> cell = table.dequeueReusableCellWithIdentifier("stripe");
        if (!cell) cell = Ref<TableViewCell>(makeRef<StripeCell>());
        static_cast<StripeCell*>(cell.get())->show(path.row);
        return cell;
    }

private:
    int count_;
};

// Each frame is a function of its own, kept out of line, so that a profiler counts one frame's
// instructions by its calls (valgrind --tool=callgrind --toggle-collect='*Frame*').
[[gnu::noinline]] void scrollFrame(Window& window, TableView& table, float y) {
    table.setContentOffset(CGPointMake(0, y));
    window.displayIfNeeded();
}

[[gnu::noinline]] void scrollFrameByHand(HandDrawnScreen& screen, const UIFont& font, int first) {
    const float windowWidth = HandDrawnScreen::kHeight, windowHeight = HandDrawnScreen::kWidth;
    screen.clipAndClear(CGRectMake(0, 0, windowWidth, windowHeight));
    screen.fill(CGRectMake(0, 0, windowWidth, windowHeight), Color::white());
    for (int i = 0; i < kVisibleRows; ++i) {
        const float top = float(i) * kRowHeight;
        screen.fill(CGRectMake(0, top, 8, kRowHeight), stripeColor(first + i));
        screen.drawText("Row " + std::to_string(first + i), font,
                        CGRectMake(10, top, windowWidth - 20, kRowHeight), Color::black());
        screen.fill(CGRectMake(0, top + kRowHeight - 1, windowWidth, 1), kSeparatorGray);
    }
}

void tableScrolledByRows(benchmark::State& state) {
    Rows rows(int(state.range(0)));
    auto window = makeRef<Window>();
    window->makeKeyAndVisible();
    auto table = makeRef<TableView>(window->bounds());
    table->setRowHeight(kRowHeight);
    table->setDataSource(&rows);
    window->addSubview(table);
    window->displayIfNeeded();
    const float end = table->maximumContentOffset().y;
    float y = 0;
    for (auto _ : state) {
        y = y + kRowHeight > end ? 0 : y + kRowHeight;
        scrollFrame(*window, *table, y);
    }
}

/// The rows in view drawn afresh by hand onto the turned screen, a row further down each frame:
/// the table's white, each row's stripe, text and separator.
void rowsDrawnByHand(benchmark::State& state) {
    const int rows = int(state.range(0));
    const Ref<UIFont> font(UIFont::systemFontOfSize(18));
    HandDrawnScreen screen;
    // Fonts are loaded before the first frame, as the window's first display loads them for ours.
    scrollFrameByHand(screen, *font, 0);
    int first = 0;
    for (auto _ : state) {
        first = first + kVisibleRows >= rows ? 0 : first + 1;
        scrollFrameByHand(screen, *font, first);
    }
    benchmark::DoNotOptimize(screen.pixels());
}

const bool registered = [] {
    benchsupport::registerPair("UI.tableScrolledARowAFrame", tableScrolledByRows, rowsDrawnByHand, {1000});
    return true;
}();

}  // namespace
}  // namespace platform::ui::bench
