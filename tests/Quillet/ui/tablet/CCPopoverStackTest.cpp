/*
 * Checks how the popover stack lays out, dims, closes and routes touches for popovers opened from
 * bar anchors. Each anchor is a 60×40 rectangle ending at a given right edge. The fixture's `open`
 * pushes a popover onto `stack_`. Calls such as `rearrange`, `dim` and the clear methods are then
 * followed by checks of frame positions, dimming alphas, screen colours and visibility. Tests that
 * close popovers call `run` so their animations finish before visibility is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Quillet/ui/tablet/PopoverFixture.h"

namespace tablettest {
namespace {

using platform::CGPointMake;
using platform::CGRectMake;
using platform::Ref;
using platform::ui::PopoverController;
using testsupport::RGBA;

/// A bar item's rectangle whose right edge is at `right`.
platform::CGRect anchorEndingAt(float right) { return CGRectMake(right - 60, 100, 60, 40); }

TEST_F(PopoverTest, CascadeSpreadsPopoversOnlyPastTheThresholdAndNeverWiderThanTheFirstSpacing) {
    struct Case {
        std::string name;
        std::vector<float> anchorRights;  // one popover each, bottom first
        bool force, leaveGap;
        std::vector<float> expectedXs;
    };
    // The first anchor ends at 100: a cascade shares out 1024 - 370 - 100 = 554 points.
    const std::vector<Case> cases{
        {"top anchor at the threshold", {100, 634}, false, true, {100, 634}},
        {"top anchor past the threshold", {100, 635}, false, true, {100, 377}},
        {"past it, no place for another", {100, 635}, false, false, {100, 635}},
        {"three past it", {100, 300, 700}, false, true, {100, 284.666f, 469.333f}},
        {"one popover, nothing to share", {700}, false, false, {700}},
        {"forced before any spacing is known", {100, 300}, true, false, {100, 300}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new stack is swapped into `stack_`, where the fixture helpers act, so each case starts
        // empty.
        quillet::CCPopoverStack stack(catcher_.get());
        std::swap(stack, stack_);
        for (float right : test.anchorRights) open(plainContent().get(), anchorEndingAt(right));
        // Cascades are worked out from the first anchor's 554 spare points. For {100, 635}, two
        // popovers split them 277 apiece, so the second sits at 100 + 277 = 377. For three
        // popovers, 554 / 3 ≈ 184.67 gives 284.67 and 469.33. With the top anchor at 634, or with
        // leaveGap false, the frames stay where they were opened.
        stack_.rearrange(test.force, test.leaveGap, false);
        const std::vector<float> xs = frameXs();
        ASSERT_EQ(xs.size(), test.expectedXs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], test.expectedXs[i], 0.01) << i;
        // The case's popovers are cleared before the swapped-in stack is reused.
        stack_.clearAll();
    }
}

TEST_F(PopoverTest, ForcedCascadeAfterClosingKeepsTheFirstSpacingAndAnEmptyStackChangesNothing) {
    open(plainContent().get(), anchorEndingAt(100));
    open(plainContent().get(), anchorEndingAt(700));
    stack_.rearrange(false, true, true);
    // Half of 554 is 277, and the second popover's frame moves from its opened spot to 100 + 277.
    EXPECT_FLOAT_EQ(stack_.firstPopoverGap(), 277);
    EXPECT_FLOAT_EQ(stack_.lastPopoverShift(), 377);
    // The newest anchor follows its popover.
    EXPECT_FLOAT_EQ(stack_.record(1).startRect.origin.x, 640 + 377);

    stack_.removeTop(false);
    // With one popover left, a forced cascade leaves it at 100.
    stack_.rearrange(true, false, false);
    EXPECT_EQ(frameXs(), (std::vector<float>{100}));

    stack_.removeTop(false);
    stack_.rearrange(true, false, false);
    EXPECT_TRUE(stack_.empty());
    // Emptying the stack keeps the first spacing and x, so a later forced cascade can reuse them.
    EXPECT_FLOAT_EQ(stack_.firstPopoverGap(), 277);
    EXPECT_FLOAT_EQ(stack_.firstPopoverNormalisedX(), 100);
}

TEST_F(PopoverTest, PagesUnderTheTopAreDimmedByDepthOnTheScreen) {
    std::vector<Ref<quillet::CCGenericTableViewController>> shown{page(), page(), page()};
    const float rights[] = {100, 400, 700};
    for (int i = 0; i < 3; ++i) open(shown[std::size_t(i)].get(), anchorEndingAt(rights[i]));
    auto picker = plainContent();
    stack_.dim();
    // Alpha rises with depth below the top: 0 on top, 0.2 one below, 0.6 two below.
    EXPECT_FLOAT_EQ(shown[0]->dimmingButton()->alpha(), 0.6f);
    EXPECT_FLOAT_EQ(shown[1]->dimmingButton()->alpha(), 0.2f);
    EXPECT_FLOAT_EQ(shown[2]->dimmingButton()->alpha(), 0);
    // Each page's middle, clear of the popovers over it.
    EXPECT_EQ(shownAtScreen(CGPointMake(200, 120)), (RGBA{102, 102, 102, 255}));
    EXPECT_EQ(shownAtScreen(CGPointMake(500, 120)), (RGBA{204, 204, 204, 255}));
    EXPECT_EQ(shownAtScreen(CGPointMake(800, 120)), (RGBA{255, 255, 255, 255}));

    // A picker over them is never dimmed, and the page under it now is.
    open(picker.get(), anchorEndingAt(700));
    // The picker takes the top place without a dimming alpha being checked, so each page sits one
    // level deeper.
    stack_.dim();
    EXPECT_FLOAT_EQ(shown[2]->dimmingButton()->alpha(), 0.2f);
    EXPECT_FLOAT_EQ(shown[1]->dimmingButton()->alpha(), 0.6f);

    // Back on top, the page is undimmed: its button goes.
    stack_.removeTop(false);
    stack_.dim();
    EXPECT_EQ(shown[2]->dimmingButton(), nullptr);
}

TEST_F(PopoverTest, ClosingOneSomeOrAllPopovers) {
    auto bottom = plainContent(), middle = plainContent(), top = plainContent();
    Ref<PopoverController> first = open(bottom.get(), anchorEndingAt(100));
    Ref<PopoverController> second = open(middle.get(), anchorEndingAt(300));
    Ref<PopoverController> third = open(top.get(), anchorEndingAt(500));

    // A point of the bottom page only, given in the host view's coordinates.
    const platform::CGPoint inBottom = hostView_->convertPointFromView(CGPointMake(140, 50), catcher_.get());
    // The point is given in the catcher's coordinates and converted to the host view's, landing in
    // the bottom popover only. The point (5, 5) lies in none.
    EXPECT_EQ(stack_.indexOfRecordContaining(inBottom, hostView_.get()), 0);
    EXPECT_EQ(stack_.indexOfRecordContaining(CGPointMake(5, 5), hostView_.get()), std::nullopt);
    // The records above index 0 are closed. `run` lets the closing finish before the checks.
    stack_.clearAbove(0);
    run(1);
    EXPECT_EQ(stack_.count(), 1);
    EXPECT_FALSE(second->isPopoverVisible());
    EXPECT_FALSE(third->isPopoverVisible());
    EXPECT_TRUE(first->isPopoverVisible());
    EXPECT_EQ(top->view()->window(), nullptr);

    second = open(middle.get(), anchorEndingAt(300));
    // A popover can be cleared from below the top. The one opened later stays and becomes the top.
    stack_.clearPopover(first.get());
    EXPECT_EQ(stack_.count(), 1);
    EXPECT_EQ(stack_.top(), second.get());

    stack_.clearAll();
    EXPECT_TRUE(stack_.empty());
    EXPECT_FALSE(second->isPopoverVisible());
    EXPECT_EQ(middle->view()->window(), nullptr);
}

TEST_F(PopoverTest, TheCatcherAndOpenPagesStayTouchableUnderTheTopPopover) {
    auto bottom = page();
    open(bottom.get(), anchorEndingAt(100));
    auto picker = plainContent();
    Ref<PopoverController> top = open(picker.get(), anchorEndingAt(500));
    // The top popover lets touches through to the lower page's view first, then to the catcher.
    ASSERT_EQ(top->passthroughViews().size(), 2u);
    EXPECT_EQ(top->passthroughViews()[0].get(), bottom->view());
    EXPECT_EQ(top->passthroughViews()[1].get(), catcher_.get());

    int caught = 0;
    catcher_->addTarget([&](platform::ui::Button&, platform::ui::Event*) { ++caught; },
                        platform::ui::ControlEventTouchUpInside);
    stack_.dim();
    // Beside both popovers, the finger reaches the catcher, which keeps the event.
    tap(inWindow(CGPointMake(960, 700)));
    EXPECT_EQ(caught, 1);
    ASSERT_NE(catcher_->lastEndedEvent(), nullptr);
    EXPECT_EQ(catcher_->lastEndedEvent()->touchesForView(catcher_.get()).count(), 1u);
    // On the lower page, it reaches the page's dimming button, which keeps its began event.
    tap(inWindow(CGPointMake(200, 120)));
    EXPECT_EQ(caught, 1);
    ASSERT_NE(bottom->dimmingButton()->lastBeganEvent(), nullptr);
    EXPECT_TRUE(top->isPopoverVisible());
}

}  // namespace
}  // namespace tablettest
