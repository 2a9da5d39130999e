/*
 * Checks how a Window puts its view tree onto the screen image: how the 768x1024 portrait window
 * is turned onto a 1024x768 landscape snapshot, when a display pass draws, lays out and skips
 * views, and how fading, clipping, hiding and changed-row tracking come out in pixels. Each test
 * starts from the fixture's window, already key and visible, adds views, then calls
 * displayIfNeeded or snapshot and reads single pixels back. RedView and StackView count their
 * drawRect and layoutSubviews calls so tests can tell when a pass reached them. ArrowView draws a
 * lopsided shape, so a mirrored result would show.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/SnapshotPixels.h"
#include "tests/platform/ui/TurnedHost.h"

namespace platform::ui {
namespace {

using testsupport::colourNear;
using testsupport::kBlue;
using testsupport::kClear;
using testsupport::kRed;
using testsupport::pixelAt;

// Drawing colours use components from 0 to 1; the pixels read back are compared with testsupport's
// kRed, kBlue and kClear.
constexpr Color kWindowRed{1, 0, 0, 1};
constexpr Color kWindowBlue{0, 0, 1, 1};

/// Fills its bounds red and counts how often it was asked to.
class RedView : public View {
public:
    using View::View;
    // Fills exactly the rect it is handed into the context the pass made current, so the count
    // shows how many passes drew this view.
    void drawRect(CGRect rect) override {
        ++draws;
        GraphicsContext* context = GraphicsContext::current();
        context->setFillColor(kWindowRed);
        context->fillRect(rect);
    }
    int draws = 0;
};

/// An arrow pointing right in landscape points: a red shaft and a blue head.
class ArrowView : public View {
public:
    using View::View;
    // Ignores the rect and always draws the same shape: a shaft over x 100 to 300 and y 100 to
    // 140, and a head over x 300 to 340 and y 80 to 160, so only its right end has blue.
    void drawRect(CGRect) override {
        GraphicsContext* context = GraphicsContext::current();
        context->setFillColor(kWindowRed);
        context->fillRect(CGRectMake(100, 100, 200, 40));
        context->setFillColor(kWindowBlue);
        context->fillRect(CGRectMake(300, 80, 40, 80));
    }
};

class WindowDisplayTest : public testing::Test {
protected:
    // A window that is not shown would draw nothing, so every test starts with one shown.
    WindowDisplayTest() { window_->makeKeyAndVisible(); }

    Ref<View> addView(CGRect frame, Color background) {
        auto view = makeRef<View>(frame);
        view->setBackgroundColor(background);
        window_->addSubview(view);
        return view;
    }

    // Starts as 768 by 1024 points, as the first test checks.
    Ref<Window> window_ = makeRef<Window>();
};

// The view covers window x 10 to 110 and y 20 to 70. For example, in orientation 3 the red point
// (45, 700) maps back to window (68, 45), which is inside the view. The clear point (45, 60) maps
// back to x 708, which is outside it.
TEST_F(WindowDisplayTest, TheWindowIsTurnedOntoTheLandscapeScreenByItsOrientation) {
    EXPECT_EQ(CGRectMake(0, 0, 768, 1024), window_->frame());
    addView(CGRectMake(10, 20, 100, 50), kWindowRed);
    const struct {
        int orientation;
        CGPoint red, clear;
    } cases[] = {
        // Window (x, y) shows at (y, 768 - x) in 3 and at (1024 - y, x) in 4.
        {3, {45, 700}, {45, 60}},
        {4, {980, 60}, {980, 700}},
    };
    for (const auto& c : cases) {
        window_->setInterfaceOrientation(c.orientation);
        Ref<Image> screen = window_->snapshot();
        // The snapshot stays landscape whatever the orientation; only where the window lands in it
        // changes.
        ASSERT_EQ(1024u, screen->width());
        ASSERT_EQ(768u, screen->height());
        EXPECT_EQ(kRed, pixelAt(*screen, int(c.red.x), int(c.red.y))) << c.orientation;
        EXPECT_EQ(kClear, pixelAt(*screen, int(c.clear.x), int(c.clear.y))) << c.orientation;
    }
}

// A host turned the same way as the interface should undo the turn, so ArrowView's landscape
// points land on the same screen pixels in both orientations.
TEST_F(WindowDisplayTest, AHostTurnedLikeTheInterfaceShowsItsDrawingUpright) {
    const struct {
        int orientation;
        float turn;
    } cases[] = {{3, testsupport::kQuarterTurn}, {4, -testsupport::kQuarterTurn}};
    for (const auto& c : cases) {
        window_->setInterfaceOrientation(c.orientation);
        auto host = testsupport::addTurnedHost<ArrowView>(window_, c.turn);
        Ref<Image> screen = window_->snapshot();
        EXPECT_EQ(kRed, pixelAt(*screen, 110, 120)) << c.orientation;
        EXPECT_EQ(kRed, pixelAt(*screen, 290, 120)) << c.orientation;
        EXPECT_EQ(kBlue, pixelAt(*screen, 335, 85)) << c.orientation;
        // Not mirrored either way.
        EXPECT_EQ(kClear, pixelAt(*screen, 90, 120)) << c.orientation;
        // A left-right mirror would put the blue head at x 1024 - 335 = 689.
        EXPECT_EQ(kClear, pixelAt(*screen, 1024 - 335, 85)) << c.orientation;
        // A top-bottom mirror would put the head at y 768 - 85 = 683.
        EXPECT_EQ(kClear, pixelAt(*screen, 335, 768 - 85)) << c.orientation;
        // Taking the host away leaves the window clear for the next orientation's host.
        host->removeFromSuperview();
    }
}

TEST_F(WindowDisplayTest, DrawRectRunsOncePerPassWhenMarkedAndNotForMovesOrFades) {
    auto view = makeRef<RedView>(CGRectMake(0, 0, 40, 40));
    // No window, no pass: a view not in a window is never asked to draw.
    EXPECT_EQ(0, view->draws) << "nothing draws outside a window";
    window_->addSubview(view);
    window_->displayIfNeeded();
    EXPECT_EQ(1, view->draws) << "drawn when first shown";

    view->setNeedsDisplay();
    view->setNeedsDisplay();
    view->setNeedsDisplay();
    // The marks combine into one drawing, and the second pass finds nothing left marked.
    window_->displayIfNeeded();
    window_->displayIfNeeded();
    EXPECT_EQ(2, view->draws) << "three marks, one drawing";

    // None of these changes touches the drawn contents: geometry, alpha, transform, background and
    // removing then re-adding the view all reuse what was drawn before.
    view->setCenter(CGPointMake(300, 300));
    view->setAlpha(0.5f);
    view->setTransform(CGAffineTransformMakeScale(2, 2));
    view->setBackgroundColor(kWindowBlue);
    view->removeFromSuperview();
    window_->addSubview(view);
    window_->displayIfNeeded();
    EXPECT_EQ(2, view->draws) << "moves, fades and a return keep the drawing";
}

TEST_F(WindowDisplayTest, AViewMarkedDeepInABranchDrawsWhereverTheMarkWasMade) {
    // The pass walks only the branches that lead to a marked view: each way a mark can come about
    // must reach the window's branch.
    auto outer = makeRef<View>(CGRectMake(0, 0, 200, 200));
    auto inner = makeRef<View>(CGRectMake(10, 10, 100, 100));
    auto view = makeRef<RedView>(CGRectMake(5, 5, 40, 40));
    inner->addSubview(view);
    outer->addSubview(inner);
    window_->addSubview(outer);
    window_->displayIfNeeded();
    ASSERT_EQ(1, view->draws);

    // Each entry marks the view in its own way and leaves the branch back in the window, so the
    // pass that follows must find the mark.
    const struct {
        const char* how;
        std::function<void()> mark;
    } marks[] = {
        {"while shown", [&] { view->setNeedsDisplay(); }},
        {"while its branch was out of the window",
         [&] {
             // The mark is made while outer is detached, so it has to be carried up when outer
             // rejoins the window.
             outer->removeFromSuperview();
             view->setNeedsDisplay();
             window_->addSubview(outer);
         }},
        {"while out of any view, then put into a shown branch",
         [&] {
             // The view has no superview at all when it is marked.
             view->removeFromSuperview();
             view->setNeedsDisplay();
             inner->addSubview(view);
         }},
        {"while its own parent was out of the window, then moved under another shown view",
         [&] {
             // inner comes back directly under the window, not under outer, so the mark has to
             // reach a new chain of parents.
             inner->removeFromSuperview();
             view->setNeedsDisplay();
             window_->addSubview(inner);
         }},
    };
    // Starts from the one drawing made when the view was first shown; each mark must add exactly
    // one more.
    int expected = 1;
    for (const auto& mark : marks) {
        mark.mark();
        window_->displayIfNeeded();
        EXPECT_EQ(++expected, view->draws) << mark.how;
    }
}

TEST_F(WindowDisplayTest, AResizeRedrawsOnlyInRedrawMode) {
    auto view = makeRef<RedView>(CGRectMake(0, 0, 40, 40));
    window_->addSubview(view);
    window_->displayIfNeeded();

    // Under the default content mode the old 40-point drawing is stretched to 80 points, so window
    // x 70, outside the drawn width, still shows red.
    view->setFrame(CGRectMake(0, 0, 80, 40));
    Ref<Image> screen = window_->snapshot();
    EXPECT_EQ(1, view->draws) << "stretched, not redrawn";
    // Window (70, 20) shows at (20, 698) in orientation 3.
    EXPECT_EQ(kRed, pixelAt(*screen, 20, 698));

    // In Redraw mode a change of size marks the view, and the pass draws a new layer as wide as
    // the new frame.
    view->setContentMode(ContentMode::Redraw);
    view->setFrame(CGRectMake(0, 0, 100, 40));
    window_->displayIfNeeded();
    EXPECT_EQ(2, view->draws);
    ASSERT_TRUE(view->layer());
    EXPECT_EQ(100, view->layer()->width());
}

// The parent fades its subviews as one group, so where blue covers red only half-strength blue
// shows, not blue blended over faded red.
TEST_F(WindowDisplayTest, ATranslucentViewFadesWithItsSubviewsAsOne) {
    auto parent = addView(CGRectMake(0, 0, 200, 100), Color::clear());
    parent->setAlpha(0.5f);
    auto red = makeRef<View>(CGRectMake(0, 0, 100, 100));
    red->setBackgroundColor(kWindowRed);
    auto blue = makeRef<View>(CGRectMake(50, 0, 100, 100));
    blue->setBackgroundColor(kWindowBlue);
    parent->addSubview(red);
    parent->addSubview(blue);
    Ref<Image> screen = window_->snapshot();
    // Window (75, 50), where both overlap: blue at half, nothing of the red beneath.
    EXPECT_TRUE(colourNear(pixelAt(*screen, 50, 768 - 75), {0, 0, 128, 128}, 1));
    // Window (25, 50) is covered by red alone, so it shows red at half strength; colourNear allows
    // a difference of 1 for rounding.
    EXPECT_TRUE(colourNear(pixelAt(*screen, 50, 768 - 25), {128, 0, 0, 128}, 1));
}

TEST_F(WindowDisplayTest, AClippingViewCutsItsSubviews) {
    auto parent = addView(CGRectMake(0, 0, 100, 100), Color::clear());
    auto child = makeRef<View>(CGRectMake(50, 50, 100, 100));
    child->setBackgroundColor(kWindowRed);
    parent->addSubview(child);
    // Window (120, 120) is in the part of the child that sticks out of its 100-point parent.
    EXPECT_EQ(kRed, pixelAt(*window_->snapshot(), 120, 768 - 120));
    parent->setClipsToBounds(true);
    Ref<Image> screen = window_->snapshot();
    // Once clipping is on, the part outside the parent's bounds is gone, while window (90, 90),
    // inside both views, stays red.
    EXPECT_EQ(kClear, pixelAt(*screen, 120, 768 - 120));
    EXPECT_EQ(kRed, pixelAt(*screen, 90, 768 - 90));
}

TEST_F(WindowDisplayTest, OnlyTheChangedAreaIsDrawnAgain) {
    auto still = addView(CGRectMake(0, 0, 768, 100), kWindowBlue);
    auto changing = addView(CGRectMake(100, 300, 50, 50), kWindowRed);
    window_->displayIfNeeded();
    // Empties the changed rows left by the first pass, so the checks below see only what happens
    // after it.
    window_->screen().takeChangedRows();

    window_->displayIfNeeded();
    EXPECT_TRUE(window_->screen().takeChangedRows().empty()) << "nothing changed";

    // A background change needs a pass but no drawRect, and only the rows under that view are
    // reported.
    changing->setBackgroundColor(kWindowBlue);
    EXPECT_TRUE(window_->needsDisplayPass());
    window_->displayIfNeeded();
    // Window x from 100 to 150 are screen rows 768 - 150 to 768 - 100.
    EXPECT_EQ((std::vector<RowBand>{{618, 50}}), window_->screen().takeChangedRows());

    // Moving the view and then removing it must clear both places it covered, and only those: the
    // still view next to it keeps its blue.
    changing->setCenter(CGPointMake(125, 700));
    changing->removeFromSuperview();
    Ref<Image> screen = window_->snapshot();
    EXPECT_EQ(kClear, pixelAt(*screen, 325, 768 - 125)) << "the old place is cleared";
    EXPECT_EQ(kBlue, pixelAt(*screen, 50, 768 - 125)) << "what was beside it stays";
}

TEST_F(WindowDisplayTest, HiddenViewsAndHiddenWindowsShowNothing) {
    auto view = addView(CGRectMake(0, 0, 100, 100), kWindowRed);
    view->setHidden(true);
    // Screen (50, 718) is window (50, 50), inside the view.
    EXPECT_EQ(kClear, pixelAt(*window_->snapshot(), 50, 718));
    view->setHidden(false);
    EXPECT_EQ(kRed, pixelAt(*window_->snapshot(), 50, 718));
    window_->setHidden(true);
    EXPECT_EQ(kClear, pixelAt(*window_->snapshot(), 50, 718));
}

/// Counts its layouts and places its one subview across its width.
class StackView : public View {
public:
    using View::View;
    // Lays every subview out 10 points tall across the view's current width, so the bar's frame
    // shows which width the last layout saw.
    void layoutSubviews() override {
        ++layouts;
        for (const Ref<View>& subview : subviews())
            subview->setFrame(CGRectMake(0, 0, bounds().size.width, 10));
    }
    int layouts = 0;
};

TEST_F(WindowDisplayTest, LayoutWaitsForTheDisplayPass) {
    auto stack = makeRef<StackView>(CGRectMake(0, 0, 100, 100));
    auto bar = makeRef<View>();
    stack->addSubview(bar);
    window_->addSubview(stack);
    // The first pass lays the stack out once.
    window_->displayIfNeeded();
    EXPECT_EQ(1, stack->layouts);
    EXPECT_EQ(CGRectMake(0, 0, 100, 10), bar->frame());

    stack->setFrame(CGRectMake(0, 0, 300, 100));
    stack->setNeedsLayout();
    // Neither the new frame nor setNeedsLayout lays out on the spot; the layout waits for the next
    // pass.
    EXPECT_EQ(1, stack->layouts);
    window_->displayIfNeeded();
    EXPECT_EQ(2, stack->layouts);
    EXPECT_EQ(CGRectMake(0, 0, 300, 10), bar->frame());
}

}  // namespace
}  // namespace platform::ui
