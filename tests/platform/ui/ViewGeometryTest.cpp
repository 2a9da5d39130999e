/*
 * Checks how a view's frame, bounds and center relate under affine transforms, how points and
 * rects convert through turned and scrolled views, and how autoresizing masks move subviews when a
 * superview is resized. Two helpers compare points and rects within a small tolerance. Each test
 * builds a small view tree, one of them with a quarter-turned host from TurnedHost.h.
 */
#include <gtest/gtest.h>

#include "platform/ui/View.h"
#include "tests/platform/ui/TurnedHost.h"

namespace platform::ui {
namespace {

using testsupport::kQuarterTurn;

// The 1e-3 tolerance absorbs float error from rotations, since a float quarter turn's cosine is
// not exactly zero.
void expectNear(CGPoint expected, CGPoint actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
}

void expectNear(CGRect expected, CGRect actual, const char* what) {
    expectNear(expected.origin, actual.origin, what);
    EXPECT_NEAR(expected.size.width, actual.size.width, 1e-3f) << what;
    EXPECT_NEAR(expected.size.height, actual.size.height, 1e-3f) << what;
}

TEST(ViewGeometry, AFrameSetUnderATransformFillsTheRectangle) {
    const struct {
        const char* name;
        CGAffineTransform transform;
        CGRect frame;
        CGPoint center;
        CGSize boundsSize;
        CGPoint boundsOrigin;  // where the bounds' top-left corner lands in the superview
    } cases[] = {
        {"identity", CGAffineTransformIdentity, CGRectMake(10, 20, 100, 50), {60, 45}, {100, 50}, {10, 20}},
        // The session's host in orientation 3: landscape bounds filling the portrait window.
        {"quarter turn",
         CGAffineTransformMakeRotation(kQuarterTurn),
         CGRectMake(0, 0, 768, 1024),
         {384, 512},
         {1024, 768},
         {768, 0}},
        {"quarter turn back",
         CGAffineTransformMakeRotation(-kQuarterTurn),
         CGRectMake(0, 0, 768, 1024),
         {384, 512},
         {1024, 768},
         {0, 1024}},
        {"half turn",
         CGAffineTransformMakeRotation(2 * kQuarterTurn),
         CGRectMake(0, 0, 100, 50),
         {50, 25},
         {100, 50},
         {100, 50}},
        {"scale", CGAffineTransformMakeScale(2, 4), CGRectMake(0, 0, 100, 40), {50, 20}, {50, 10}, {0, 0}},
    };
    // Worked for the quarter turn: the bounds' corner lies at (-512, -384) from the center, the
    // rotation maps (x, y) to (-y, x), giving (384, -512), and adding the center (384, 512) gives
    // (768, 0).
    for (const auto& c : cases) {
        auto superview = makeRef<View>(CGRectMake(0, 0, 768, 1024));
        auto view = makeRef<View>();
        superview->addSubview(view);
        // The transform comes first, so the frame then sets the center and a bounds size whose
        // transformed box fills it: 768 by 1024 under a quarter turn gives 1024 by 768, and 100 by
        // 40 under scale (2, 4) gives 50 by 10.
        view->setTransform(c.transform);
        view->setFrame(c.frame);
        expectNear(c.center, view->center(), c.name);
        expectNear(CGRect{CGPointZero, c.boundsSize}, view->bounds(), c.name);
        expectNear(c.frame, view->frame(), c.name);
        expectNear(c.boundsOrigin, view->convertPointToView(CGPointZero, superview), c.name);
    }
}

TEST(ViewGeometry, ATransformSetAfterTheFrameTurnsItAboutTheCenter) {
    auto view = makeRef<View>(CGRectMake(0, 0, 100, 50));
    // Turning after the frame keeps center and bounds; the frame becomes the turned box, 50 by 100
    // around (50, 25), so its origin is (25, -25).
    view->setTransform(CGAffineTransformMakeRotation(kQuarterTurn));
    expectNear(CGPointMake(50, 25), view->center(), "center");
    expectNear(CGRectMake(0, 0, 100, 50), view->bounds(), "bounds");
    expectNear(CGRectMake(25, -25, 50, 100), view->frame(), "frame");
}

TEST(ViewGeometry, ConversionsGoThroughEveryTransformAndBoundsOrigin) {
    auto root = makeRef<View>(CGRectMake(0, 0, 768, 1024));
    auto host = testsupport::addTurnedHost(root, kQuarterTurn);
    // A scrolled view: its bounds origin is the content offset.
    auto scroller = makeRef<View>(CGRectMake(100, 100, 200, 200));
    // Bounds origin (0, 30) shifts the content up by 30, so the row at y 40 sits at 100 + 40 - 30
    // = 110 in the host.
    scroller->setBounds(CGRectMake(0, 30, 200, 200));
    host->addSubview(scroller);
    auto row = makeRef<View>(CGRectMake(0, 40, 200, 20));
    scroller->addSubview(row);

    expectNear(CGPointMake(100, 110), row->convertPointToView(CGPointZero, host), "row in host");
    // Host point (100, 110) turned a quarter into the portrait window: (768 - 110, 100).
    expectNear(CGPointMake(658, 100), row->convertPointToView(CGPointZero, root), "row in root");
    expectNear(CGPointZero, row->convertPointFromView(CGPointMake(658, 100), root), "back");
    expectNear(CGPointMake(0, 40), row->convertPointToView(CGPointZero, scroller), "row in scroller");
    // The row spans x 100 to 300 and y 110 to 130 in the host; the quarter turn maps that to x 638
    // to 658 and y 100 to 300.
    expectNear(CGRectMake(638, 100, 20, 200), row->convertRectToView(row->bounds(), nullptr),
               "rect in window");
    expectNear(row->bounds(), row->convertRectFromView(CGRectMake(638, 100, 20, 200), nullptr), "rect back");
}

TEST(ViewGeometry, FlexibleSubviewsFollowTheirSuperviewsSize) {
    auto parent = makeRef<View>(CGRectMake(0, 0, 100, 100));
    auto filling = makeRef<View>(CGRectMake(10, 10, 80, 80));
    filling->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    auto pinned = makeRef<View>(CGRectMake(10, 10, 20, 20));
    auto trailing = makeRef<View>(CGRectMake(70, 10, 20, 20));
    trailing->setAutoresizingMask(AutoresizingFlexibleLeftMargin);
    parent->addSubview(filling);
    parent->addSubview(pinned);
    parent->addSubview(trailing);

    // Width grows by 200 and height by 50: the filling view takes both (80 + 200, 80 + 50), the
    // trailing view's left margin takes the width change (70 + 200), and the view with no mask
    // keeps its frame.
    parent->setFrame(CGRectMake(0, 0, 300, 150));
    EXPECT_EQ(CGRectMake(10, 10, 280, 130), filling->frame());
    EXPECT_EQ(CGRectMake(10, 10, 20, 20), pinned->frame());
    EXPECT_EQ(CGRectMake(270, 10, 20, 20), trailing->frame());
}

}  // namespace
}  // namespace platform::ui
