/*
 * Drives a scroll view with simulated finger, wheel and clock input from the OverlayInput fixture,
 * then checks its offsets, state flags, drawing and indicators, plus a swipe recognizer on a plain
 * view. Each test starts from one scroll view at window y 100 that holds 2,000 points of content,
 * with a button that reacts on touch-down across its top 50 points. A finger landing at window y
 * 125 therefore lands on that button. Input and time move only through finger, wheel,
 * clock_->advance and run, so every expected offset follows from the points and seconds passed in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/GeometryStrings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Event.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "tests/platform/ui/OverlayInput.h"
#include "tests/platform/ui/SnapshotPixels.h"

namespace platform::ui {
namespace {

/// A skinned button's way: it acts as soon as a touch begins on it.
class PressOnTouchDown : public View {
public:
    using View::View;
    // Each phase appends one letter, so the string records the exact sequence of touch calls the
    // button got, such as "bc" for a press that a drag took back.
    void touchesBegan(const TouchSet&, Event*) override { phases += "b"; }
    void touchesMoved(const TouchSet&, Event*) override { phases += "m"; }
    void touchesEnded(const TouchSet&, Event*) override { phases += "e"; }
    void touchesCancelled(const TouchSet&, Event*) override { phases += "c"; }
    std::string phases;
};

/// A scroll view at (0, 100) of the window, 300 x 400, over 2,000 points of content whose first
/// 50 are a button.
class ScrollViewTest : public testsupport::OverlayInput {
protected:
    // The content size is set before the scroll view joins the window, so its offset limits
    // already reflect the 2,000 points when the first input arrives.
    ScrollViewTest() {
        scroll_->setContentSize(CGSizeMake(300, 2000));
        scroll_->addSubview(button_);
        ui_->addSubview(scroll_);
    }

    /// A finger from `from` moving straight to `to` in steps of 1/60 s, then let go.
    void drag(CGPoint from, CGPoint to, int steps) {
        finger(SDL_FINGERDOWN, from);
        for (int i = 1; i <= steps; ++i) {
            clock_->advance(1.0 / 60);
            // t runs from 1/steps up to 1, so the last motion event lands exactly on `to` before
            // the finger lifts there; 10 steps over 200 points move 20 points each 1/60 s.
            const float t = float(i) / float(steps);
            finger(SDL_FINGERMOTION, CGPointMake(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        }
        finger(SDL_FINGERUP, to);
    }
    float offsetY() const { return scroll_->contentOffset().y; }

    Ref<ScrollView> scroll_ = makeRef<ScrollView>(CGRectMake(0, 100, 300, 400));
    Ref<PressOnTouchDown> button_ = makeRef<PressOnTouchDown>(CGRectMake(0, 0, 300, 50));
};

TEST_F(ScrollViewTest, ADragStartingOnAButtonScrollsWithoutPressingIt) {
    finger(SDL_FINGERDOWN, {150, 125});
    clock_->advance(0.05);
    finger(SDL_FINGERMOTION, {150, 118});
    // The finger landed at y 125 and is now at 118: a move of 7 points.
    EXPECT_EQ(0, offsetY()) << "7 points are not a drag yet";
    clock_->advance(0.05);
    finger(SDL_FINGERMOTION, {150, 105});
    // From 125 to 105 is 20 points, and the whole 20 shows in the offset, not just the part beyond
    // the threshold.
    EXPECT_EQ(20, offsetY()) << "past 10 points the content follows the finger from where it landed";
    EXPECT_TRUE(scroll_->isDragging());
    // Half a second outlasts the press delay, so this shows a drag in progress never turns into a
    // late press.
    run(0.5);
    finger(SDL_FINGERMOTION, {150, 95});
    finger(SDL_FINGERUP, {150, 95});
    // Lifting at 95 leaves the full 125 − 95 = 30 points of travel.
    EXPECT_EQ(30, offsetY());
    EXPECT_FALSE(scroll_->isDragging());
    EXPECT_EQ("", button_->phases) << "the button saw nothing of the drag";
}

TEST_F(ScrollViewTest, AFingerHeldStillPressesAfterTheDelayAndAQuickTapAtItsEnd) {
    finger(SDL_FINGERDOWN, {150, 125});
    // The waits add up to 0.1 s and then 0.16 s, either side of the 0.15 s delay.
    run(0.1);
    EXPECT_EQ("", button_->phases);
    run(0.06);
    EXPECT_EQ("b", button_->phases) << "pressed once the 0.15 s passed";
    finger(SDL_FINGERUP, {150, 125});
    EXPECT_EQ("be", button_->phases);

    button_->phases.clear();
    finger(SDL_FINGERDOWN, {150, 125}, 2);
    finger(SDL_FINGERUP, {150, 125}, 2);
    EXPECT_EQ("be", button_->phases) << "a tap shorter than the delay reaches the button whole";
    // The wait after the tap checks that the held-back press is not delivered a second time.
    run(0.5);
    EXPECT_EQ("be", button_->phases) << "and only once";

    button_->phases.clear();
    finger(SDL_FINGERDOWN, {150, 125}, 3);
    run(0.2);
    finger(SDL_FINGERMOTION, {150, 100}, 3);
    EXPECT_EQ("bc", button_->phases) << "a drag after the press takes the touch back";
    // From 125 to 100 is 25 points, all of it in the offset.
    EXPECT_EQ(25, offsetY());
    finger(SDL_FINGERUP, {150, 100}, 3);
    // The content is exactly as wide as the view, so there is no room to scroll sideways.
    EXPECT_EQ(0, scroll_->maximumContentOffset().x);
}

TEST_F(ScrollViewTest, AFlingGlidesOnAndSlowsDownWithinTheContent) {
    // 200 points over 10 steps of 1/60 s, a sixth of a second, is 1,200 points a second.
    drag({150, 400}, {150, 200}, 10);  // 1,200 points a second upwards
    const float released = offsetY();
    EXPECT_EQ(200, released);
    EXPECT_TRUE(scroll_->isDecelerating());
    run(0.1);
    const float early = offsetY();
    run(0.1);
    const float later = offsetY();
    EXPECT_GT(early, released);
    EXPECT_GT(later - early, 0);
    // Each 0.1 s window must cover less ground than the one before.
    EXPECT_LT(later - early, early - released) << "slowing down";
    run(5);
    EXPECT_FALSE(scroll_->isDecelerating());
    const float rest = offsetY();
    // This is the total travel of a speed that shrinks by a factor of 0.998 each millisecond: −ln
    // 0.998 ≈ 0.002002, 1,200 / 2.002 ≈ 599, so the glide rests near 799, give or take 15.
    EXPECT_NEAR(200 + 1200 / (1000 * -std::log(0.998)), rest, 15) << "where the deceleration leads";

    // A fling towards the end stops there; a finger landing on gliding content stops it and
    // presses nothing.
    drag({150, 490}, {150, 110}, 4);
    run(2);
    EXPECT_EQ(scroll_->maximumContentOffset().y, offsetY());
    // The end is 2,000 points of content minus the 400-point view.
    EXPECT_EQ(1600, offsetY());
    // Flinging back sets off a glide towards the start, which is still moving 0.05 s later when
    // the next finger lands.
    drag({150, 110}, {150, 490}, 4);
    run(0.05);
    const float stopped = offsetY();
    // Placed at the current offset and 400 tall, the button covers everything the scroll view
    // shows, so the finger at window y 300 lands on it.
    button_->setFrame(CGRectMake(0, stopped, 300, 400));
    finger(SDL_FINGERDOWN, {150, 300}, 5);
    run(0.5);
    finger(SDL_FINGERUP, {150, 300}, 5);
    EXPECT_FALSE(scroll_->isDecelerating());
    EXPECT_EQ("", button_->phases);
    EXPECT_EQ(stopped, offsetY());
}

TEST_F(ScrollViewTest, TheWheelScrollsTheScrollViewUnderThePointer) {
    wheel({150, 300}, -2);  // towards the user: down the content
    // Each notch moves 40 points, and a negative count moves down the content: −2 gives 80.
    EXPECT_EQ(80, offsetY());
    wheel({150, 300}, 5);
    // Five notches back would reach −120; the offset holds at 0.
    EXPECT_EQ(0, offsetY()) << "no further than the start";
    wheel({500, 300}, -2);
    // x 500 lies beyond the 300-point width of the scroll view.
    EXPECT_EQ(0, offsetY()) << "the pointer is elsewhere";

    // A scroll view inside another: the inner one scrolls while it can, then the outer one.
    auto inner = makeRef<ScrollView>(CGRectMake(0, 0, 300, 100));
    // The inner view spans window y 100 to 200 and has 150 − 100 = 50 points of its own to scroll,
    // so a pointer at y 150 is over it.
    inner->setContentSize(CGSizeMake(300, 150));
    scroll_->addSubview(inner);
    wheel({150, 150}, -1);
    EXPECT_EQ(40, inner->contentOffset().y);
    EXPECT_EQ(0, offsetY());
    wheel({150, 150}, -1);
    // 40 + 40 would pass the inner limit of 50, so the inner view stops at 50 and the outer one
    // stays still; only the third notch, with the inner view at its end, moves the outer view 40.
    EXPECT_EQ(50, inner->contentOffset().y);
    wheel({150, 150}, -1);
    EXPECT_EQ(40, offsetY());

    // With scrolling off, neither the wheel nor the drag below moves the offset from 40.
    scroll_->setScrollEnabled(false);
    wheel({150, 300}, -1);
    EXPECT_EQ(40, offsetY());
    finger(SDL_FINGERDOWN, {150, 300});
    finger(SDL_FINGERMOTION, {150, 200});
    finger(SDL_FINGERUP, {150, 200});
    EXPECT_EQ(40, offsetY()) << "scrolling is off";
}

TEST_F(ScrollViewTest, OffsetsStayBetweenTheInsetEnds) {
    scroll_->setContentInset({10, 0, 30, 0});
    // The minimum is minus the first inset value and the maximum is 2,000 − 400 + 30 = 1,630, so
    // 10 and 30 act as the top and bottom insets.
    EXPECT_EQ(CGPointMake(0, -10), scroll_->minimumContentOffset());
    EXPECT_EQ(CGPointMake(0, 1630), scroll_->maximumContentOffset());
    // Three notches up would reach −120; the offset holds at the −10 minimum.
    wheel({150, 300}, 3);
    EXPECT_EQ(-10, offsetY());
    scroll_->setContentOffset(CGPointMake(0, 5000));
    EXPECT_EQ(5000, offsetY()) << "set by hand, any offset holds";
    EXPECT_EQ(CGPointMake(0, 5000), scroll_->bounds().origin);

    // The animated move from 5,000 to 100 is partway after 0.15 s and done by 0.35 s, with no
    // deceleration flag left set.
    scroll_->setContentOffset(CGPointMake(0, 100), true);
    run(0.15);
    EXPECT_GT(offsetY(), 100);
    EXPECT_LT(offsetY(), 5000);
    run(0.2);
    EXPECT_EQ(100, offsetY());
    EXPECT_FALSE(scroll_->isDecelerating());

    // Content that fits scrolls neither way.
    scroll_->setContentSize(CGSizeMake(300, 300));
    scroll_->setContentInset({});
    // The 300-point content is shorter than the 400-point view, yet the maximum is zero rather
    // than −100.
    EXPECT_EQ(CGPointZero, scroll_->maximumContentOffset());
}

TEST_F(ScrollViewTest, TheContentShowsAtItsOffsetCutAtTheBounds) {
    auto band = makeRef<View>(CGRectMake(0, 500, 300, 100));
    band->setBackgroundColor(Color{1, 0, 0, 1});
    scroll_->addSubview(band);
    // At offset 450 the band's content y 500–600 maps to window y 100 + 50 = 150 through 250, and
    // window y 120 shows content y 470, above the band.
    scroll_->setContentOffset(CGPointMake(0, 450));
    ui_->displayIfNeeded();
    auto shot = ui_->snapshot();
    // Content y 500..600 stands at window y 150..250; the rest of the band is cut at y 500.
    EXPECT_EQ(testsupport::kRed,
              testsupport::pixelAt(*shot, int(onScreen({150, 200}).x), int(onScreen({150, 200}).y)));
    EXPECT_EQ(testsupport::kClear,
              testsupport::pixelAt(*shot, int(onScreen({150, 120}).x), int(onScreen({150, 120}).y)));
    // At offset 150 the band would span window y 450–550, but the scroll view ends at 500.
    scroll_->setContentOffset(CGPointMake(0, 150));
    ui_->displayIfNeeded();
    shot = ui_->snapshot();
    EXPECT_EQ(testsupport::kRed,
              testsupport::pixelAt(*shot, int(onScreen({150, 480}).x), int(onScreen({150, 480}).y)));
    EXPECT_EQ(testsupport::kClear,
              testsupport::pixelAt(*shot, int(onScreen({150, 520}).x), int(onScreen({150, 520}).y)))
        << "cut at the scroll view's bottom";
}

TEST_F(ScrollViewTest, IndicatorsShowWhereTheOffsetStandsAndFadeAfterAFlash) {
    View* bar = scroll_->verticalScrollIndicator();
    // The bar starts out transparent until something shows it.
    EXPECT_EQ(0, bar->alpha());
    EXPECT_TRUE(scroll_->horizontalScrollIndicator()->isHidden()) << "nothing to scroll sideways";
    scroll_->setContentOffset(CGPointMake(0, 1600));
    scroll_->flashScrollIndicators();
    // run(0) lets the flash take effect without any time passing.
    run(0);
    EXPECT_EQ(1, bar->shownState().alpha);
    // A fifth of the content shows: the bar is a fifth of the track, at its end.
    const CGRect frame = bar->frame();
    EXPECT_EQ(295, frame.origin.x);
    EXPECT_NEAR(396 / 5.0f, frame.size.height, 0.01);
    // The bar is placed in content coordinates: its bottom is 398 points below the 1,600 offset, 2
    // short of the view's bottom.
    EXPECT_NEAR(1600 + 398, CGRectGetMaxY(frame), 0.01);
    EXPECT_EQ(bar, scroll_->subviews().back().get()) << "over the content";
    run(0.3);
    EXPECT_EQ(1, bar->shownState().alpha) << "it lingers";
    // By 1.3 s after the flash, the bar has faded out completely.
    run(1);
    EXPECT_EQ(0, bar->shownState().alpha);

    scroll_->setShowsVerticalScrollIndicator(false);
    EXPECT_TRUE(bar->isHidden());
    scroll_->setIndicatorStyle(ScrollIndicatorStyle::White);
    EXPECT_EQ(1.0f, bar->backgroundColor().red);
}

/// Counts the swipes it recognises.
struct Swipes {
    int count = 0;
    // The lambda captures this, so a Swipes must stay where it was built; a copy or move would
    // leave the recognizer counting into the old object.
    Ref<SwipeGestureRecognizer> recognizer =
        makeRef<SwipeGestureRecognizer>([this](GestureRecognizer&) { ++count; });
};

TEST_F(ScrollViewTest, ASwipeIsQuickSidewaysAndInItsDirection) {
    // `right` keeps its default direction, which the case table expects to fire on rightward
    // sweeps.
    Swipes right, left;
    left.recognizer->setDirection(SwipeDirectionLeft);
    EXPECT_EQ(1u, unsigned(SwipeDirectionRight));
    EXPECT_EQ(2u, unsigned(SwipeDirectionLeft));
    auto page = makeRef<View>(CGRectMake(400, 0, 368, 1024));
    page->addGestureRecognizer(right.recognizer);
    page->addGestureRecognizer(left.recognizer);
    ui_->addSubview(page);

    // Each case starts at (500, 500) inside the page (x 400–768): right moves 70 across and 10
    // down in 0.2 s, too short moves only 30, too slow moves 100 over 1.6 s, too steep moves 70
    // across but 60 down.
    struct Case {
        const char* what;
        CGPoint to;
        double seconds;
        int right, left;
    } cases[] = {
        {"a quick sweep right", {570, 510}, 0.2, 1, 0}, {"a quick sweep left", {430, 490}, 0.2, 0, 1},
        {"too short", {530, 500}, 0.2, 0, 0},           {"too slow", {600, 500}, 1.6, 0, 0},
        {"too steep", {570, 560}, 0.2, 0, 0},
    };
    for (const Case& c : cases) {
        // Counts reset for each case, so one case's swipe cannot leak into the next.
        right.count = left.count = 0;
        finger(SDL_FINGERDOWN, {500, 500});
        for (int i = 1; i <= 4; ++i) {
            clock_->advance(c.seconds / 4);
            finger(SDL_FINGERMOTION,
                   {500 + (c.to.x - 500) * float(i) / 4, 500 + (c.to.y - 500) * float(i) / 4});
        }
        finger(SDL_FINGERUP, c.to);
        EXPECT_EQ(c.right, right.count) << c.what;
        EXPECT_EQ(c.left, left.count) << c.what;
    }
}

}  // namespace
}  // namespace platform::ui
