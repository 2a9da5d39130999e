// A display pass of the view toolkit's window holding 1,000 views after one of them changed colour,
// beside a pass that recomposes the whole screen: the ratio is the share of the screen drawn again.
#include <vector>

#include "bench/support/Pairs.h"
#include "platform/foundation/Ref.h"
#include "platform/ui/Window.h"

namespace platform::ui::bench {
namespace {

/// A portrait window tiled with `count` coloured views in rows of 25.
struct TiledWindow {
    Ref<Window> window = makeRef<Window>();
    std::vector<Ref<View>> views;

    explicit TiledWindow(long count) {
        window->makeKeyAndVisible();
        constexpr long kColumns = 25;
        const float width = 768.0f / kColumns, height = 1024.0f * kColumns / float(count);
        for (long i = 0; i < count; ++i) {
            auto view = makeRef<View>(
                CGRectMake(float(i % kColumns) * width, float(i / kColumns) * height, width, height));
            view->setBackgroundColor(Color{float(i % 7) / 7, float(i % 5) / 5, 0.5f, 0.8f});
            window->addSubview(view);
            views.push_back(view);
        }
        window->displayIfNeeded();
    }
};

void oneViewChanged(benchmark::State& state) {
    TiledWindow tiles(state.range(0));
    View* changing = tiles.views[tiles.views.size() / 2].get();
    bool flip = false;
    for (auto _ : state) {
        changing->setBackgroundColor((flip = !flip) ? Color::white() : Color::black());
        tiles.window->displayIfNeeded();
    }
}

void wholeScreen(benchmark::State& state) {
    TiledWindow tiles(state.range(0));
    for (auto _ : state) {
        tiles.window->screen().markAllDirty();
        tiles.window->displayIfNeeded();
    }
}

const bool registered = [] {
    benchsupport::registerPair("UI.displayPass.oneViewOf1000", oneViewChanged, wholeScreen, {1000});
    return true;
}();

}  // namespace
}  // namespace platform::ui::bench
