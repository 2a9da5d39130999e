#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TreeCompositor.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/TurnedHost.h"

namespace platform::ui {
namespace {

using testsupport::kQuarterTurn;

/// Translucent bands that change along both axes, so that any turn or mirror of its pixels shows.
class ShadedView : public View {
public:
    using View::View;
    void drawRect(CGRect rect) override {
        GraphicsContext* context = GraphicsContext::current();
        for (int band = 0; band < 5; ++band) {
            context->setFillColor(
                {0.2f * float(band), 0.5f, 1 - 0.2f * float(band), 0.3f + 0.1f * float(band)});
            context->fillRect(CGRectMake(rect.origin.x + 3 * float(band), rect.origin.y + float(band),
                                         rect.size.width / float(band + 2),
                                         rect.size.height - 2 * float(band)));
        }
    }
};

/// An ARGB surface of `width` x `height` pixels, transparent.
struct ComposedSurface {
    ComposedSurface(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}
    ~ComposedSurface() { cairo_surface_destroy(surface); }
    ComposedSurface(const ComposedSurface&) = delete;
    ComposedSurface& operator=(const ComposedSurface&) = delete;

    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    void draw(const std::function<void(cairo_t*)>& drawing) {
        cairo_t* cairo = cairo_create(surface);
        drawing(cairo);
        cairo_destroy(cairo);
        cairo_surface_flush(surface);
    }

    cairo_surface_t* surface;
};

/// The largest difference of one channel between two surfaces of one size, and where it is.
struct ChannelDifference {
    int largest = 0, x = 0, y = 0;
};

ChannelDifference largestDifference(const ComposedSurface& one, const ComposedSurface& other) {
    ChannelDifference difference;
    const int stride = cairo_image_surface_get_stride(one.surface);
    const std::uint8_t* a = cairo_image_surface_get_data(one.surface);
    const std::uint8_t* b = cairo_image_surface_get_data(other.surface);
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width() * 4; ++x) {
            const int d = std::abs(int(a[y * stride + x]) - int(b[y * stride + x]));
            if (d > difference.largest) difference = {d, x / 4, y};
        }
    return difference;
}

/// Draws `root`'s tree onto `device` through `toDevice`, the whole device dirty.
void composeOnto(const View& root, ComposedSurface& device, const CGAffineTransform& toDevice) {
    DirtyRegion everything(CGSizeMake(float(device.width()), float(device.height())));
    everything.addAll();
    device.draw([&](cairo_t* cairo) { TreeCompositor(cairo, everything).draw(root, toDevice); });
}

/// Trees whose layers stand on whole pixels, some of them turned or mirrored in the window, each
/// with views that bring the other ways of drawing along: alpha groups, clips, a stretched layer.
struct ComposedTree {
    const char* name;
    std::function<void(Window&)> build;
};

const ComposedTree kComposedTrees[] = {
    {"labels and shaded views",
     [](Window& window) {
         auto label = makeRef<Label>(CGRectMake(20, 30, 200, 40));
         label->setText("Quarter turns, gQ|");
         label->setBackgroundColor({1, 1, 0.8f, 0.6f});
         window.addSubview(label);
         window.addSubview(makeRef<ShadedView>(CGRectMake(300, 50, 37, 23)));
         auto multiline = makeRef<Label>(CGRectMake(40, 600, 180, 90));
         multiline->setNumberOfLines(0);
         multiline->setText("Several lines of text, wrapped where the label ends.");
         multiline->setTextColor({0.1f, 0.3f, 0.9f, 0.8f});
         window.addSubview(multiline);
     }},
    {"hosts turned a quarter each way and mirrored",
     [](Window& window) {
         for (float turn : {kQuarterTurn, -kQuarterTurn}) {
             auto host = testsupport::addTurnedHost(&window, turn);
             auto label = makeRef<Label>(CGRectMake(turn > 0 ? 30 : 500, 100, 220, 30));
             label->setText(turn > 0 ? "Turned left" : "Turned right");
             host->addSubview(label);
             host->addSubview(makeRef<ShadedView>(CGRectMake(turn > 0 ? 300 : 700, 300, 41, 29)));
         }
         auto mirrored = makeRef<ShadedView>(CGRectMake(100, 800, 60, 44));
         mirrored->setTransform(CGAffineTransformMakeScale(-1, 1));
         window.addSubview(mirrored);
     }},
    {"a translucent clipping view over a stretched layer",
     [](Window& window) {
         auto clip = makeRef<View>(CGRectMake(200, 400, 150, 80));
         clip->setClipsToBounds(true);
         clip->setAlpha(0.5f);
         clip->setBackgroundColor({0, 0.6f, 0, 1});
         auto wide = makeRef<Label>(CGRectMake(-20, 10, 300, 40));
         wide->setText("cut at the clipping view's edges");
         clip->addSubview(wide);
         window.addSubview(clip);
         auto stretched = makeRef<ShadedView>(CGRectMake(500, 500, 50, 30));
         window.addSubview(stretched);
         window.displayIfNeeded();
         stretched->setFrame(CGRectMake(500, 500, 75, 60));
     }},
};

/// The eight ways a device can stand to the window: the window's (x, y) at (a x + c y, b x + d y),
/// moved back onto the device.
const QuarterTurn kDeviceTurns[] = {
    {1, 0, 0, 1},  {0, -1, 1, 0}, {0, 1, -1, 0}, {-1, 0, 0, -1},
    {-1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 1, 0},  {0, -1, -1, 0},
};

TEST(TreeCompositorTest, LayersOnWholePixelsComposeAsPaintingTheUprightTreeThroughTheDevicesTurn) {
    for (const ComposedTree& tree : kComposedTrees) {
        auto window = makeRef<Window>();
        window->makeKeyAndVisible();
        tree.build(*window);
        window->displayIfNeeded();
        const int width = int(window->bounds().size.width), height = int(window->bounds().size.height);
        ComposedSurface upright(width, height);
        composeOnto(*window, upright, CGAffineTransformIdentity);
        for (const QuarterTurn& turn : kDeviceTurns) {
            const bool across = turn.a == 0;
            ComposedSurface device(across ? height : width, across ? width : height),
                painted(device.width(), device.height());
            const float tx = float((turn.a < 0 ? width : 0) + (turn.c < 0 ? height : 0));
            const float ty = float((turn.b < 0 ? width : 0) + (turn.d < 0 ? height : 0));
            const CGAffineTransform toDevice =
                CGAffineTransformMake(float(turn.a), float(turn.b), float(turn.c), float(turn.d), tx, ty);
            composeOnto(*window, device, toDevice);
            // The upright picture painted through the turn as one image, pixel centres on pixel centres.
            painted.draw([&](cairo_t* cairo) {
                const cairo_matrix_t matrix{
                    double(turn.a), double(turn.b), double(turn.c), double(turn.d), tx, ty};
                cairo_set_matrix(cairo, &matrix);
                cairo_set_source_surface(cairo, upright.surface, 0, 0);
                cairo_paint(cairo);
            });
            const ChannelDifference difference = largestDifference(device, painted);
            EXPECT_LE(difference.largest, 1)
                << tree.name << ", turn " << turn.a << ' ' << turn.b << ' ' << turn.c << ' ' << turn.d
                << ": channel off by " << difference.largest << " at (" << difference.x << ", "
                << difference.y << ")";
        }
    }
}

TEST(TreeCompositorTest, AQuarterTurnedCopyIsRemadeAfterTheLayerDrawsAgain) {
    auto window = makeRef<Window>();
    window->makeKeyAndVisible();
    auto label = makeRef<Label>(CGRectMake(10, 10, 120, 30));
    label->setText("before");
    window->addSubview(label);
    window->displayIfNeeded();
    ComposedSurface first(1024, 768), again(1024, 768), painted(1024, 768);
    const CGAffineTransform toDevice = CGAffineTransformMake(0, -1, 1, 0, 0, 768);
    composeOnto(*window, first, toDevice);
    label->setText("after, longer");
    window->displayIfNeeded();
    composeOnto(*window, again, toDevice);
    painted.draw([&](cairo_t* cairo) {
        const cairo_matrix_t matrix{0, -1, 1, 0, 0, 768};
        cairo_set_matrix(cairo, &matrix);
        cairo_set_source_surface(cairo, label->layer()->surface(), 10, 10);
        cairo_paint(cairo);
    });
    EXPECT_EQ(0, largestDifference(again, painted).largest) << "the copy turned before the label drew again";
    EXPECT_LT(0, largestDifference(first, again).largest);
}

}  // namespace
}  // namespace platform::ui
