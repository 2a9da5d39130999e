// A display pass of the view toolkit's window holding 1,000 views after one label among them
// changed its text, beside drawing the same pixels by hand with cairo onto the turned screen: the
// tiles under the label and the label's text. Twice: on a grid whose label stands on whole points,
// and on a grid of 76.8-point columns whose label stands off them, as a layout of fractions puts it.
#include <cmath>
#include <string>
#include <vector>

#include "bench/support/Pairs.h"
#include "bench/ui/HandDrawing.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace platform::ui::bench {
namespace {

/// Tiles covering the portrait window in rows of `columns`, and the label among them.
struct Grid {
    long columns;
    CGRect label;
};
const Grid kWholeGrid{25, CGRectMake(284, 497, 200, 30)};
// Two columns wide and three rows high, from the fourth column and the 49th row.
const Grid kFractionalGrid{10, CGRectMake(3 * 76.8f, 48.5f * 10.24f, 2 * 76.8f, 3 * 10.24f)};
const char* const kLabelTexts[] = {"Score: 1,024 points", "Score: 2,048 points"};

Color tileColor(long i) { return {float(i % 7) / 7, float(i % 5) / 5, 0.5f, 0.8f}; }

/// The frame of the `i`th of `count` tiles of `grid`.
CGRect tileFrame(const Grid& grid, long i, long count) {
    const float width = 768.0f / float(grid.columns), height = 1024.0f * float(grid.columns) / float(count);
    return CGRectMake(float(i % grid.columns) * width, float(i / grid.columns) * height, width, height);
}

/// The whole pixels a change of `rect` (window points) recomposes.
CGRect wholePixelsAround(CGRect rect) {
    const float left = std::floor(rect.origin.x), top = std::floor(rect.origin.y);
    return CGRectMake(left, top, std::ceil(rect.origin.x + rect.size.width) - left,
                      std::ceil(rect.origin.y + rect.size.height) - top);
}

// Each frame is a function of its own, kept out of line, so that a profiler counts one frame's
// instructions by its calls (valgrind --tool=callgrind --toggle-collect='*Frame*').
[[gnu::noinline]] void labelFrame(Window& window, Label& label, int shown) {
    label.setText(kLabelTexts[shown]);
    window.displayIfNeeded();
}

[[gnu::noinline]] void labelFrameByHand(HandDrawnScreen& screen, const Grid& grid,
                                        const std::vector<long>& tilesUnder, long tiles, const UIFont& font,
                                        int shown) {
    screen.clipAndClear(wholePixelsAround(grid.label));
    for (long i : tilesUnder) screen.fill(tileFrame(grid, i, tiles), tileColor(i));
    screen.drawText(kLabelTexts[shown], font, grid.label, Color::black());
}

void labelChangedInWindow(benchmark::State& state, const Grid& grid) {
    const long count = state.range(0);
    auto window = makeRef<Window>();
    window->makeKeyAndVisible();
    for (long i = 0; i < count - 1; ++i) {
        auto tile = makeRef<View>(tileFrame(grid, i, count - 1));
        tile->setBackgroundColor(tileColor(i));
        window->addSubview(tile);
    }
    auto label = makeRef<Label>(grid.label);
    label->setText(kLabelTexts[0]);
    window->addSubview(label);
    window->displayIfNeeded();
    int shown = 0;
    for (auto _ : state) {
        labelFrame(*window, *label, shown ^= 1);
    }
}

void labelDrawnByHand(benchmark::State& state, const Grid& grid) {
    const long count = state.range(0);
    HandDrawnScreen screen;
    std::vector<long> tilesUnder;
    for (long i = 0; i < count - 1; ++i)
        if (CGRectIntersectsRect(tileFrame(grid, i, count - 1), wholePixelsAround(grid.label)))
            tilesUnder.push_back(i);
    const Ref<UIFont> font(UIFont::systemFontOfSize(17));
    // Fonts are loaded before the first frame, as the window's first display loads them for ours.
    labelFrameByHand(screen, grid, tilesUnder, count - 1, *font, 0);
    int shown = 0;
    for (auto _ : state) {
        labelFrameByHand(screen, grid, tilesUnder, count - 1, *font, shown ^= 1);
    }
    benchmark::DoNotOptimize(screen.pixels());
}

const bool registered = [] {
    benchsupport::registerPair(
        "UI.oneLabelChangedAmongViews",
        [](benchmark::State& state) { labelChangedInWindow(state, kWholeGrid); },
        [](benchmark::State& state) { labelDrawnByHand(state, kWholeGrid); }, {1000});
    benchsupport::registerPair(
        "UI.oneLabelChangedAmongViews.fractionalGrid",
        [](benchmark::State& state) { labelChangedInWindow(state, kFractionalGrid); },
        [](benchmark::State& state) { labelDrawnByHand(state, kFractionalGrid); }, {1000});
    return true;
}();

}  // namespace
}  // namespace platform::ui::bench
