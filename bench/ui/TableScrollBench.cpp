// A table of 1,000 rows scrolled by one row per frame, each frame shown by a display pass, beside
// the same frames by hand: the screen's pixels moved, and the rows that came into view drawn with
// cairo onto the turned screen.
#include <cmath>
#include <string>
#include <utility>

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

/// A step down moves what the screen shows up by hand and draws the strip that came into view;
/// any other change draws everything.
[[gnu::noinline]] void scrollFrameByHand(HandDrawnScreen& screen, const UIFont& font, float from, float to) {
    const float windowWidth = HandDrawnScreen::kHeight, windowHeight = HandDrawnScreen::kWidth;
    CGRect strip = CGRectMake(0, 0, windowWidth, windowHeight);
    if (to > from && to - from < windowHeight) {
        screen.moveUp(int(to - from));
        strip = CGRectMake(0, windowHeight - (to - from), windowWidth, to - from);
    }
    screen.clipAndClear(strip);
    screen.fill(strip, Color::white());
    const int first = int((to + strip.origin.y) / kRowHeight);
    const int last = int(std::ceil((to + CGRectGetMaxY(strip)) / kRowHeight));
    for (int row = first; row < last; ++row) {
        const float top = float(row) * kRowHeight - to;
        screen.fill(CGRectMake(0, top, 8, kRowHeight), stripeColor(row));
        screen.drawText("Row " + std::to_string(row), font, CGRectMake(10, top, windowWidth - 20, kRowHeight),
                        Color::black());
        screen.fill(CGRectMake(0, top + kRowHeight - 1, windowWidth, 1), kSeparatorGray);
    }
}

/// The next offset of a table scrolled a row a frame, back at the top past its end.
float nextOffset(float offset, float end) { return offset + kRowHeight > end ? 0 : offset + kRowHeight; }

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
        y = nextOffset(y, end);
        scrollFrame(*window, *table, y);
    }
}

/// The same frames by hand onto the turned screen: the pixels already shown moved, and the rows
/// that came into view drawn with the table's white, each row's stripe, text and separator.
void rowsDrawnByHand(benchmark::State& state) {
    const float end = float(state.range(0)) * kRowHeight - float(HandDrawnScreen::kWidth);
    const Ref<UIFont> font(UIFont::systemFontOfSize(18));
    HandDrawnScreen screen;
    // Fonts are loaded before the first frame, as the window's first display loads them for ours.
    scrollFrameByHand(screen, *font, 0, 0);
    float y = 0;
    for (auto _ : state) {
        const float from = std::exchange(y, nextOffset(y, end));
        scrollFrameByHand(screen, *font, from, y);
    }
    benchmark::DoNotOptimize(screen.pixels());
}

const bool registered = [] {
    benchsupport::registerPair("UI.tableScrolledARowAFrame", tableScrolledByRows, rowsDrawnByHand, {1000});
    return true;
}();

}  // namespace
}  // namespace platform::ui::bench
