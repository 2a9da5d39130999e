// A display pass of the view toolkit's window holding 1,000 views after one label among them
// changed its text, beside drawing the same pixels by hand with cairo onto the turned screen: the
// tiles under the label and the label's text.
#include <string>
#include <vector>

#include "bench/support/Pairs.h"
#include "bench/ui/HandDrawing.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace platform::ui::bench {
namespace {

constexpr long kTileColumns = 25;
const CGRect kChangingLabel = CGRectMake(284, 497, 200, 30);
const char* const kLabelTexts[] = {"Score: 1,024 points", "Score: 2,048 points"};

Color tileColor(long i) { return {float(i % 7) / 7, float(i % 5) / 5, 0.5f, 0.8f}; }

/// The frame of the `i`th of `count` tiles covering a portrait window in rows of 25.
CGRect tileFrame(long i, long count) {
    const float width = 768.0f / kTileColumns, height = 1024.0f * kTileColumns / float(count);
    return CGRectMake(float(i % kTileColumns) * width, float(i / kTileColumns) * height, width, height);
}

// Each frame is a function of its own, kept out of line, so that a profiler counts one frame's
// instructions by its calls (valgrind --tool=callgrind --toggle-collect='*Frame*').
[[gnu::noinline]] void labelFrame(Window& window, Label& label, int shown) {
    label.setText(kLabelTexts[shown]);
    window.displayIfNeeded();
}

[[gnu::noinline]] void labelFrameByHand(HandDrawnScreen& screen, const std::vector<long>& tilesUnder,
                                        long tiles, const UIFont& font, int shown) {
    screen.clipAndClear(kChangingLabel);
    for (long i : tilesUnder) screen.fill(tileFrame(i, tiles), tileColor(i));
    screen.drawText(kLabelTexts[shown], font, kChangingLabel, Color::black());
}

void labelChangedInWindow(benchmark::State& state) {
    const long count = state.range(0);
    auto window = makeRef<Window>();
    window->makeKeyAndVisible();
    for (long i = 0; i < count - 1; ++i) {
        auto tile = makeRef<View>(tileFrame(i, count - 1));
        tile->setBackgroundColor(tileColor(i));
        window->addSubview(tile);
    }
    auto label = makeRef<Label>(kChangingLabel);
    label->setText(kLabelTexts[0]);
    window->addSubview(label);
    window->displayIfNeeded();
    int shown = 0;
    for (auto _ : state) {
        labelFrame(*window, *label, shown ^= 1);
    }
}

void labelDrawnByHand(benchmark::State& state) {
    const long count = state.range(0);
    HandDrawnScreen screen;
    std::vector<long> tilesUnder;
    for (long i = 0; i < count - 1; ++i)
        if (CGRectIntersectsRect(tileFrame(i, count - 1), kChangingLabel)) tilesUnder.push_back(i);
    const Ref<UIFont> font(UIFont::systemFontOfSize(17));
    // Fonts are loaded before the first frame, as the window's first display loads them for ours.
    labelFrameByHand(screen, tilesUnder, count - 1, *font, 0);
    int shown = 0;
    for (auto _ : state) {
        labelFrameByHand(screen, tilesUnder, count - 1, *font, shown ^= 1);
    }
    benchmark::DoNotOptimize(screen.pixels());
}

const bool registered = [] {
    benchsupport::registerPair("UI.oneLabelChangedAmongViews", labelChangedInWindow, labelDrawnByHand,
                               {1000});
    return true;
}();

}  // namespace
}  // namespace platform::ui::bench
