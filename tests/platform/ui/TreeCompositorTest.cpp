/*
 * Checks that TreeCompositor, drawing a toolkit window's layer tree onto a cairo surface through a
 * device transform, gives the same pixels as a simple reference. For layers on whole pixels the
 * reference is the upright composition painted through each of eight quarter turns and mirrors.
 * For views off whole pixels it is each view's drawRect run through its shown transform onto a
 * surface of the window's points, then turned onto the 1024 × 768 screen. ComposedSurface owns
 * each cairo surface, and largestDifference compares two of them channel by channel, allowing one
 * unit. Two further tests check pixelPhase and that a turned copy is remade after its layer
 * redraws.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>

#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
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
    // Draws five bands, each 3 points further right and 1 lower than the last, narrower (width
    // over band + 2) and shorter, with red rising, blue falling and alpha rising from 0.3 to 0.7.
    // Band 0 covers the left half at full height; band 4 covers a sixth of the width, 12 points
    // in.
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
    // A new cairo image surface starts with every pixel zero, which is fully transparent.
    ComposedSurface(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}
    ~ComposedSurface() { cairo_surface_destroy(surface); }
    // Copying is deleted because the destructor destroys the surface, and two owners would destroy
    // it twice.
    ComposedSurface(const ComposedSurface&) = delete;
    ComposedSurface& operator=(const ComposedSurface&) = delete;

    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    void draw(const std::function<void(cairo_t*)>& drawing) {
        cairo_t* cairo = cairo_create(surface);
        drawing(cairo);
        cairo_destroy(cairo);
        // Flushing after the context is gone makes the drawing visible in the raw data that
        // largestDifference reads.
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
    // Both surfaces must share one size and format, since a single stride and size index both
    // buffers.
    const int stride = cairo_image_surface_get_stride(one.surface);
    const std::uint8_t* a = cairo_image_surface_get_data(one.surface);
    const std::uint8_t* b = cairo_image_surface_get_data(other.surface);
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width() * 4; ++x) {
            const int d = std::abs(int(a[y * stride + x]) - int(b[y * stride + x]));
            // The strict comparison keeps the first position of the largest difference. Identical
            // surfaces give 0 at (0, 0).
            if (d > difference.largest) difference = {d, x / 4, y};
        }
    return difference;
}

/// Draws `root`'s tree onto `device` through `toDevice`, the whole device dirty.
void composeOnto(const View& root, ComposedSurface& device, const CGAffineTransform& toDevice) {
    DirtyRegion everything(CGSizeMake(float(device.width()), float(device.height())));
    // Marks the whole device dirty so the compositor draws every layer, not only the changed ones.
    everything.addAll();
    // The compositor lives only for this one draw, on the context that draw() creates and
    // destroys.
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
         // A horizontal mirror of a view with its own layer.
         mirrored->setTransform(CGAffineTransformMakeScale(-1, 1));
         window.addSubview(mirrored);
     }},
    {"a translucent clipping view over a stretched layer",
     [](Window& window) {
         auto clip = makeRef<View>(CGRectMake(200, 400, 150, 80));
         clip->setClipsToBounds(true);
         // Half alpha over a clipping view. The label inside starts at x −20 and is 300 wide, so
         // the 150-point clip cuts both its sides.
         clip->setAlpha(0.5f);
         clip->setBackgroundColor({0, 0.6f, 0, 1});
         auto wide = makeRef<Label>(CGRectMake(-20, 10, 300, 40));
         wide->setText("cut at the clipping view's edges");
         clip->addSubview(wide);
         window.addSubview(clip);
         auto stretched = makeRef<ShadedView>(CGRectMake(500, 500, 50, 30));
         window.addSubview(stretched);
         // Draws the shaded view at 50 × 30 before its frame grows to 75 × 60.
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
            // a == 0 means the turn swaps the axes, so the device is `height` pixels wide and
            // `width` high.
            const bool across = turn.a == 0;
            ComposedSurface device(across ? height : width, across ? width : height),
                painted(device.width(), device.height());
            // Each negative coefficient would put the picture at negative coordinates, so the
            // extent it runs over is added back. For {0, −1, 1, 0}: x' = y and y' = width − x,
            // filling a device of height × width.
            const float tx = float((turn.a < 0 ? width : 0) + (turn.c < 0 ? height : 0));
            const float ty = float((turn.b < 0 ? width : 0) + (turn.d < 0 ? height : 0));
            const CGAffineTransform toDevice =
                CGAffineTransformMake(float(turn.a), float(turn.b), float(turn.c), float(turn.d), tx, ty);
            composeOnto(*window, device, toDevice);
            // The upright picture painted through the turn as one image, pixel centres on pixel centres.
            painted.draw([&](cairo_t* cairo) {
                // cairo_matrix_t is ordered xx, yx, xy, yy, x0, y0, which gives x' = a x + c y +
                // tx and y' = b x + d y + ty, the same layout as CGAffineTransformMake.
                const cairo_matrix_t matrix{
                    double(turn.a), double(turn.b), double(turn.c), double(turn.d), tx, ty};
                cairo_set_matrix(cairo, &matrix);
                cairo_set_source_surface(cairo, upright.surface, 0, 0);
                cairo_paint(cairo);
            });
            const ChannelDifference difference = largestDifference(device, painted);
            // One unit per channel allows for rounding differences between the compositor's path
            // and a single paint.
            EXPECT_LE(difference.largest, 1)
                << tree.name << ", turn " << turn.a << ' ' << turn.b << ' ' << turn.c << ' ' << turn.d
                << ": channel off by " << difference.largest << " at (" << difference.x << ", "
                << difference.y << ")";
        }
    }
}

/// How far `window`'s screen, composed, stands from `views` drawn straight onto pixels of the
/// window's own points where they show and turned onto the screen whole.
ChannelDifference differenceFromDrawingStraight(Window& window, std::span<View* const> views) {
    const CGAffineTransform& toScreen = window.screen().windowToScreen();
    // The upright surface is 768 × 1024, one pixel per window point; windowToScreen turns it onto
    // the 1024 × 768 screen.
    ComposedSurface screen(1024, 768), upright(768, 1024), painted(1024, 768);
    composeOnto(window, screen, toScreen);
    upright.draw([&](cairo_t* cairo) {
        for (View* view : views) {
            // The shown transform keeps fractional origins, so the reference draws the view where
            // it shows, without rounding to pixels.
            const CGAffineTransform t = view->shownTransformToWindow();
            const cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
            cairo_set_matrix(cairo, &matrix);
            GraphicsContext context(cairo);
            // The scope makes this context current, which drawRect reads through
            // GraphicsContext::current().
            GraphicsContext::Scope scope(&context);
            view->drawRect(view->bounds());
        }
    });
    painted.draw([&](cairo_t* cairo) {
        const cairo_matrix_t matrix{toScreen.a, toScreen.b, toScreen.c, toScreen.d, toScreen.tx, toScreen.ty};
        cairo_set_matrix(cairo, &matrix);
        cairo_set_source_surface(cairo, upright.surface, 0, 0);
        cairo_paint(cairo);
    });
    return largestDifference(screen, painted);
}

/// Views off whole pixels inside a host that may be off them too; some moved by whole points
/// after they drew, which does not draw them again.
struct OffPixelTree {
    const char* name;
    CGRect host;
    CGRect view;
    CGPoint movedAfterDrawing;
};

const OffPixelTree kOffPixelTrees[] = {
    {"a cell of a 76.8-point grid",
     CGRectMake(0, 0, 768, 1024),
     CGRectMake(230.4f, 496.64f, 76.8f, 30.72f),
     {}},
    {"whole sizes a third of a point in",
     CGRectMake(0, 0, 768, 1024),
     CGRectMake(100.33f, 200.67f, 160, 40),
     {}},
    {"a host off whole pixels holding a view on them",
     CGRectMake(10.5f, 20.25f, 700, 900),
     CGRectMake(40, 60, 153.6f, 61.44f),
     {}},
    {"moved by whole points after drawing",
     CGRectMake(0, 0, 768, 1024),
     CGRectMake(307.2f, 655.36f, 76.8f, 30.72f),
     {12, -7}},
};

TEST(TreeCompositorTest, ViewsOffWholePixelsComposeAsDrawingStraightOntoTheWindowsPixels) {
    for (const OffPixelTree& tree : kOffPixelTrees) {
        auto window = makeRef<Window>();
        window->makeKeyAndVisible();
        auto host = makeRef<View>(tree.host);
        window->addSubview(host);
        auto shaded = makeRef<ShadedView>(tree.view);
        host->addSubview(shaded);
        // Puts the label 3.3 points below the shaded view, so its origin is fractional too.
        auto label = makeRef<Label>(CGRectOffset(tree.view, 0, tree.view.size.height + 3.3f));
        label->setText("Off whole pixels, gQ|");
        host->addSubview(label);
        window->displayIfNeeded();
        View* const views[] = {shaded.get(), label.get()};
        for (View* view : views) {
            const CGRect frame = view->frame();
            // A zero offset leaves the first three trees as they are; the last moves both views by
            // (12, −7) after they drew.
            view->setFrame(CGRectOffset(frame, tree.movedAfterDrawing.x, tree.movedAfterDrawing.y));
        }
        window->displayIfNeeded();
        // Only the shaded view and the label are drawn straight; the reference holds nothing else.
        const ChannelDifference difference = differenceFromDrawingStraight(*window, views);
        EXPECT_LE(difference.largest, 1) << tree.name << ": channel off by " << difference.largest << " at ("
                                         << difference.x << ", " << difference.y << ")";
    }
}

TEST(TreeCompositorTest, AViewThatDrewOnItsWayToWholePixelsIsCopiedExactlyOnceThere) {
    auto clock = std::make_shared<ManualClock>(50);
    // The run loop takes its time from this clock until it is cleared at the end of the test.
    RunLoop::main().setClock(clock);
    {
        auto window = makeRef<Window>();
        window->makeKeyAndVisible();
        auto label = makeRef<Label>(CGRectMake(100, 100, 200, 30));
        label->setText("Sliding in");
        window->addSubview(label);
        window->displayIfNeeded();
        Animator::shared().begin("slide", nullptr);
        Animator::shared().setDuration(1.0);
        // Animates the centre from (200, 115) to (250, 180) over one second. The end origin, (150,
        // 165), is on whole pixels.
        label->setCenter(CGPointMake(250, 180));
        Animator::shared().commit();
        RunLoop::main().runFor(0.37);
        // Drawn again halfway, off whole pixels.
        label->setText("Slid in");
        window->displayIfNeeded();
        // Confirms the animation is still under way, so the label's new picture was made at a
        // fractional place.
        ASSERT_NE(label->center().x, label->shownState().center.x);
        // Runs past the end of the one-second animation, leaving the label at rest on whole
        // pixels.
        RunLoop::main().runFor(1.0);
        window->displayIfNeeded();
        View* const views[] = {label.get()};
        const ChannelDifference difference = differenceFromDrawingStraight(*window, views);
        EXPECT_LE(difference.largest, 1) << "channel off by " << difference.largest << " at (" << difference.x
                                         << ", " << difference.y << ")";
        label->removeFromSuperview();
        // The removal and a zero-length run happen while the manual clock is still set, and the
        // window and label are released at the block's end, before the clock is cleared.
        RunLoop::main().runFor(0);
    }
    RunLoop::main().setClock(nullptr);
}

TEST(TreeCompositorTest, APixelPhaseTakesTheTurnedFractionsOfTheOriginOnTheDevice) {
    struct Case {
        CGAffineTransform toDevice;
        CGPoint origin, phase;
    };
    // The cases expect pixelPhase to return, in the origin's own axes, the amount whose removal
    // puts the origin on whole device pixels. Under (0, −1, 1, 0, 0.5, 768.25), origin (230.4,
    // 496.5) maps to (497, 537.85). Taking 0.15 off x makes device y 538, and y needs nothing,
    // giving (0.15, 0). Under the mirror, x maps to −10.25, and taking 0.25 off makes it −10.
    const Case cases[] = {
        {CGAffineTransformIdentity, {230.4f, 496.64f}, {0.4f, 0.64f}},
        {CGAffineTransformIdentity, {12, -7}, {0, 0}},
        {CGAffineTransformMake(0, -1, 1, 0, 0, 768), {230.4f, 496.64f}, {0.4f, 0.64f}},
        {CGAffineTransformMake(0, -1, 1, 0, 0.5f, 768.25f), {230.4f, 496.5f}, {0.15f, 0}},
        {CGAffineTransformMake(-1, 0, 0, 1, 0.25f, 0), {10.5f, 3.125f}, {0.25f, 0.125f}},
        // Not a quarter turn: no offset puts every pixel on one.
        {CGAffineTransformMakeScale(2, 2), {0.25f, 0.25f}, {0, 0}},
        // A view moved to no place stands nowhere.
        {CGAffineTransformIdentity, {std::numeric_limits<float>::quiet_NaN(), 3.5f}, {0, 0}},
    };
    for (const Case& c : cases) {
        const CGPoint phase = pixelPhase(c.origin, c.toDevice);
        EXPECT_NEAR(c.phase.x, phase.x, 1e-3f) << c.origin.x << ", " << c.origin.y;
        EXPECT_NEAR(c.phase.y, phase.y, 1e-3f) << c.origin.x << ", " << c.origin.y;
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
    // Device x is window y and device y is 768 − window x.
    const CGAffineTransform toDevice = CGAffineTransformMake(0, -1, 1, 0, 0, 768);
    composeOnto(*window, first, toDevice);
    label->setText("after, longer");
    window->displayIfNeeded();
    composeOnto(*window, again, toDevice);
    painted.draw([&](cairo_t* cairo) {
        const cairo_matrix_t matrix{0, -1, 1, 0, 0, 768};
        cairo_set_matrix(cairo, &matrix);
        // Places the label's layer surface at its origin (10, 10), turned by the device's matrix.
        cairo_set_source_surface(cairo, label->layer()->surface(), 10, 10);
        cairo_paint(cairo);
    });
    // An exact match means the compositor turned the layer's current picture, not a copy kept from
    // the first compose.
    EXPECT_EQ(0, largestDifference(again, painted).largest) << "the copy turned before the label drew again";
    // The first compose shows the old text, so it must differ.
    EXPECT_LT(0, largestDifference(first, again).largest);
}

}  // namespace
}  // namespace platform::ui
