// A table of 1,000 rows scrolled by one row per frame, each frame shown by a display pass, beside
// painting the rows in view from ready layers straight onto a screen-sized surface: the ratio is
// what the table costs over the drawing it cannot avoid (the one row coming into view is drawn
// afresh by ours only).
#include <cairo.h>

#include <string>
#include <vector>

#include "bench/support/Pairs.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace platform::ui::bench {
namespace {

constexpr float kRowHeight = 44;
constexpr int kScreenWidth = 1024, kScreenHeight = 768;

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
        table->setContentOffset(CGPointMake(0, y));
        window->displayIfNeeded();
    }
}

/// Rows drawn once into layers of their own, painted onto a landscape screen turned as the
/// window is (orientation 3), clipped to the window, a row further down each frame.
void rowLayersPainted(benchmark::State& state) {
    const int rows = int(state.range(0));
    const int windowWidth = kScreenHeight, windowHeight = kScreenWidth;
    std::vector<cairo_surface_t*> layers;
    for (int i = 0; i < 32; ++i) {
        cairo_surface_t* layer =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, windowWidth, int(kRowHeight));
        cairo_t* cr = cairo_create(layer);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const Color stripe = stripeColor(i);
        cairo_set_source_rgb(cr, stripe.red, stripe.green, stripe.blue);
        cairo_rectangle(cr, 0, 0, 8, kRowHeight);
        cairo_fill(cr);
        cairo_destroy(cr);
        layers.push_back(layer);
    }
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScreenWidth, kScreenHeight);
    cairo_t* cr = cairo_create(screen);
    // Window (x, y) shows at screen (y, width - x).
    const cairo_matrix_t toScreen{0, -1, 1, 0, 0, double(windowWidth)};
    const int visibleRows = int(windowHeight / kRowHeight) + 1;
    int first = 0;
    for (auto _ : state) {
        first = first + visibleRows >= rows ? 0 : first + 1;
        cairo_set_matrix(cr, &toScreen);
        cairo_rectangle(cr, 0, 0, windowWidth, windowHeight);
        cairo_clip(cr);
        for (int i = 0; i < visibleRows; ++i) {
            cairo_set_source_surface(cr, layers[std::size_t((first + i) % 32)], 0, double(i) * kRowHeight);
            cairo_paint(cr);
        }
        cairo_reset_clip(cr);
    }
    benchmark::DoNotOptimize(cairo_image_surface_get_data(screen));
    cairo_destroy(cr);
    cairo_surface_destroy(screen);
    for (cairo_surface_t* layer : layers) cairo_surface_destroy(layer);
}

const bool registered = [] {
    benchsupport::registerPair("UI.tableScrolledARowAFrame", tableScrolledByRows, rowLayersPainted, {1000});
    return true;
}();

}  // namespace
}  // namespace platform::ui::bench
