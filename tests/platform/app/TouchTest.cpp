/*
 * Feeds SDL finger, mouse, window and key events through the application's event pump into a
 * window of 256 by 128 points, and checks how they become Touch objects delivered to views.
 * RecordingView overrides the four touch callbacks and stores each delivery: its phase, its
 * touches, their current and previous locations in its own coordinates, and the size of the
 * event's allTouches set. Before each test, TouchTest builds the window with such a view as root,
 * activates the application and pumps once. Each test then pushes events, calls pump() and reads
 * the deliveries. The tests cover touch identity across phases, tap counts, cancellation, hit
 * testing among subviews and mapping from a resized window into points.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Event.h"
#include "platform/app/Touch.h"
#include "platform/app/TouchSet.h"
#include "platform/app/View.h"
#include "platform/app/Window.h"
#include "tests/support/SystemEvents.h"

namespace platform {
namespace {

// Captures one callback at call time, because the same Touch object changes as later events
// arrive.
struct Delivery {
    TouchPhase phase;
    std::vector<Ref<Touch>> touches;
    std::vector<CGPoint> locations;
    std::vector<CGPoint> previous;
    // Can exceed the touches passed to the callback while other fingers are still down.
    std::size_t allTouches;
};

class RecordingView : public View {
public:
    std::vector<Delivery> deliveries;
    void touchesBegan(const TouchSet& t, Event* e) override { record(TouchPhase::Began, t, e); }
    void touchesMoved(const TouchSet& t, Event* e) override { record(TouchPhase::Moved, t, e); }
    void touchesEnded(const TouchSet& t, Event* e) override { record(TouchPhase::Ended, t, e); }
    void touchesCancelled(const TouchSet& t, Event* e) override { record(TouchPhase::Cancelled, t, e); }

private:
    // Each touch handed in must already carry the phase of the callback it came through. Locations
    // are read now, relative to this view, because the Touch is reused for its next phase.
    void record(TouchPhase phase, const TouchSet& touches, Event* event) {
        Delivery d{phase, {}, {}, {}, event->allTouches().count()};
        for (const Ref<Touch>& touch : touches) {
            EXPECT_EQ(phase, touch->phase());
            d.touches.push_back(touch);
            d.locations.push_back(touch->locationInView(this));
            d.previous.push_back(touch->previousLocationInView(this));
        }
        deliveries.push_back(std::move(d));
    }
};

class TouchTest : public testing::Test {
protected:
    // Activating and pumping once drains whatever the window's creation queued, and clearing
    // afterwards makes every test start with no deliveries.
    void SetUp() override {
        window_ = Window::windowWithFrame(CGRectMake(0, 0, 256, 128));
        view_ = Ref<RecordingView>::adopt(new RecordingView);
        view_->initWithFrame(CGRectZero);
        window_->setRootView(view_);
        Application::sharedApplication().raise(LifeCycleEvent::DidBecomeActive);
        Application::sharedApplication().pumpEvents();
        view_->deliveries.clear();
    }
    // The recorded touches hold their view: let go of them so the view can go.
    void TearDown() override { view_->deliveries.clear(); }

    // x and y are window points, divided by the window's 256 by 128 size into the fractions SDL
    // fingers carry; for example (10, 20) is pushed as 10/256 and 20/128.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        // Fractions exact in binary, so locations compare exactly.
        testsupport::pushFinger(window_->windowID(), type, 7, id, x / 256, y / 128);
    }
    void mouseButton(Uint32 type, int x, int y, Uint8 clicks = 1) {
        testsupport::pushMouseButton(window_->windowID(), type, x, y, clicks);
    }
    void mouseMotion(int x, int y) { testsupport::pushMouseMotion(window_->windowID(), x, y); }
    // Returns the root view's vector by reference, so a test can clear it between rounds.
    std::vector<Delivery>& pump() {
        Application::sharedApplication().pumpEvents();
        return view_->deliveries;
    }

    Ref<Window> window_;
    Ref<RecordingView> view_;
};

// Down, motion and up for finger 1 give three deliveries of one Touch. Its previous location
// trails by one event, and on Began it equals the current one.
TEST_F(TouchTest, OneTouchObjectFollowsAContactThroughItsPhases) {
    finger(SDL_FINGERDOWN, 1, 10, 20);
    finger(SDL_FINGERMOTION, 1, 30, 40);
    finger(SDL_FINGERUP, 1, 35, 45);
    auto& d = pump();
    ASSERT_EQ(3u, d.size());
    EXPECT_EQ(TouchPhase::Began, d[0].phase);
    EXPECT_EQ(TouchPhase::Moved, d[1].phase);
    EXPECT_EQ(TouchPhase::Ended, d[2].phase);
    EXPECT_EQ(d[0].touches[0], d[1].touches[0]);
    EXPECT_EQ(d[0].touches[0], d[2].touches[0]);
    EXPECT_EQ(view_.get(), d[0].touches[0]->view());
    EXPECT_EQ(CGPointMake(10, 20), d[0].locations[0]);
    EXPECT_EQ(CGPointMake(10, 20), d[0].previous[0]);
    EXPECT_EQ(CGPointMake(30, 40), d[1].locations[0]);
    EXPECT_EQ(CGPointMake(10, 20), d[1].previous[0]);
    EXPECT_EQ(CGPointMake(35, 45), d[2].locations[0]);
    EXPECT_EQ(CGPointMake(30, 40), d[2].previous[0]);
    // Queued events are stamped when queued.
    EXPECT_LE(d[1].touches[0]->timestamp(), d[2].touches[0]->timestamp());
}

// Once finger id 1 has lifted, its next down starts a new Touch rather than reviving the ended
// one.
TEST_F(TouchTest, AReusedFingerIdIsANewTouch) {
    finger(SDL_FINGERDOWN, 1, 10, 10);
    finger(SDL_FINGERUP, 1, 10, 10);
    finger(SDL_FINGERDOWN, 1, 150, 90);
    auto& d = pump();
    ASSERT_EQ(3u, d.size());
    EXPECT_NE(d[0].touches[0], d[2].touches[0]);
    EXPECT_EQ(TouchPhase::Ended, d[0].touches[0]->phase());  // the old touch keeps its last state
}

// Each event becomes its own delivery with one touch. allTouches counts the fingers in contact: 1
// after the first down, then 2, and still 2 when finger 1 lifts, because the lifting touch is
// counted too.
TEST_F(TouchTest, SimultaneousFingersAreSeparateTouchesEachInItsOwnEvent) {
    finger(SDL_FINGERDOWN, 1, 10, 10);
    finger(SDL_FINGERDOWN, 2, 100, 50);
    finger(SDL_FINGERMOTION, 2, 110, 60);
    finger(SDL_FINGERUP, 1, 12, 12);
    auto& d = pump();
    ASSERT_EQ(4u, d.size());
    EXPECT_NE(d[0].touches[0], d[1].touches[0]);
    EXPECT_EQ(d[1].touches[0], d[2].touches[0]);
    EXPECT_EQ(d[0].touches[0], d[3].touches[0]);
    EXPECT_EQ((std::vector<std::size_t>{1, 2, 2, 2}),
              (std::vector<std::size_t>{d[0].allTouches, d[1].allTouches, d[2].allTouches, d[3].allTouches}));
}

// Only the button going down starts a touch. Motion while it is held moves the touch and the
// button going up ends it, while motion before and after gives nothing. SDL's click count of 2
// becomes the tap count.
TEST_F(TouchTest, TheMouseIsOneFingerWhileItsButtonIsDown) {
    mouseMotion(5, 5);  // hovering is no touch
    mouseButton(SDL_MOUSEBUTTONDOWN, 20, 30, 2);
    mouseMotion(25, 35);
    mouseButton(SDL_MOUSEBUTTONUP, 26, 36);
    mouseMotion(50, 50);
    auto& d = pump();
    ASSERT_EQ(3u, d.size());
    EXPECT_EQ(TouchPhase::Began, d[0].phase);
    EXPECT_EQ(2u, d[0].touches[0]->tapCount());
    EXPECT_EQ(CGPointMake(25, 35), d[1].locations[0]);
    EXPECT_EQ(CGPointMake(20, 30), d[1].previous[0]);
    EXPECT_EQ(TouchPhase::Ended, d[2].phase);
    EXPECT_EQ(d[0].touches[0], d[2].touches[0]);
}

// The second tap lands 2 and 1 points from the first and counts 2; the third is 100 points away
// and starts again at 1. Only the Began deliveries, at indices 0, 2 and 4, are checked.
TEST_F(TouchTest, QuickTapsAtOnePlaceCountUp) {
    finger(SDL_FINGERDOWN, 1, 50, 50);
    finger(SDL_FINGERUP, 1, 50, 50);
    finger(SDL_FINGERDOWN, 1, 52, 51);
    finger(SDL_FINGERUP, 1, 52, 51);
    finger(SDL_FINGERDOWN, 1, 150, 51);  // elsewhere
    auto& d = pump();
    ASSERT_EQ(5u, d.size());
    EXPECT_EQ(1u, d[0].touches[0]->tapCount());
    EXPECT_EQ(2u, d[2].touches[0]->tapCount());
    EXPECT_EQ(1u, d[4].touches[0]->tapCount());
}

// Two Began deliveries, then one Cancelled delivery holding both fingers. The later up for finger
// 1 adds nothing, so the count stays at 3.
TEST_F(TouchTest, LosingFocusCancelsTouchesInProgress) {
    finger(SDL_FINGERDOWN, 1, 10, 10);
    finger(SDL_FINGERDOWN, 2, 20, 20);
    testsupport::pushWindowEvent(window_->windowID(), SDL_WINDOWEVENT_FOCUS_LOST);
    finger(SDL_FINGERUP, 1, 10, 10);  // already cancelled: nothing more
    auto& d = pump();
    ASSERT_EQ(3u, d.size());
    EXPECT_EQ(TouchPhase::Cancelled, d[2].phase);
    EXPECT_EQ(2u, d[2].touches.size());
}

// For a view framed at (50, 40), the window point (60, 70) becomes (10, 30); with no view, the
// point is given in the window's own coordinates.
TEST_F(TouchTest, LocationsAreRelativeToTheAskingView) {
    finger(SDL_FINGERDOWN, 1, 60, 70);
    auto& d = pump();
    ASSERT_EQ(1u, d.size());
    Ref<View> other = View::viewWithFrame(CGRectMake(50, 40, 20, 20));
    EXPECT_EQ(CGPointMake(10, 30), d[0].touches[0]->locationInView(other));
    EXPECT_EQ(CGPointMake(60, 70), d[0].touches[0]->locationInView(nullptr));
}

TEST_F(TouchTest, AViewThatTakesNoInteractionGetsNoTouches) {
    view_->setUserInteractionEnabled(false);
    finger(SDL_FINGERDOWN, 1, 10, 10);
    EXPECT_TRUE(pump().empty());
}

// The window keeps 256 by 128 points at any system size, scaling its content to fit and centring
// it between bars. At 512 by 128 the scale is the smaller of 512/256 and 128/128, which is 1, and
// the 256 spare columns make bars of 128, so system x 138 maps to 138 - 128 = 10. At 128 by 128
// the scale is 0.5, giving 128 by 64 with bars of 32, so y 42 maps to (42 - 32) / 0.5 = 20 and x
// 10 maps to 20.
TEST_F(TouchTest, AResizableWindowKeepsItsPointsAndMapsTheMouseAndFingersIntoThem) {
    window_->makeResizable();
    struct Case {
        CGSize size;       // the window system's size of the window
        CGPoint at;        // where the mouse and a finger go down, in the window system's coordinates
        CGPoint expected;  // in the window's points
    } cases[] = {
        {{512, 128}, {138, 20}, {10, 20}},  // scale 1, bars of 128 left and right
        {{128, 128}, {10, 42}, {20, 20}},   // scale 0.5, bars of 32 above and below
        {{256, 128}, {30, 40}, {30, 40}},   // its own size: no bars
        {{512, 128}, {0, 0}, {-128, 0}},    // over a bar: outside the window's points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height);
        window_->setSize(c.size);
        EXPECT_EQ(CGSizeMake(256, 128), window_->bounds().size);
        EXPECT_EQ(CGSizeMake(256, 128), view_->bounds().size);
        // A mouse click and a finger tap at the same spot give four deliveries, and every one must
        // land on the expected point. Finger fractions here are taken of the system size, not of
        // the points.
        mouseButton(SDL_MOUSEBUTTONDOWN, int(c.at.x), int(c.at.y));
        mouseButton(SDL_MOUSEBUTTONUP, int(c.at.x), int(c.at.y));
        testsupport::pushFinger(window_->windowID(), SDL_FINGERDOWN, 7, 1, c.at.x / c.size.width,
                                c.at.y / c.size.height);
        testsupport::pushFinger(window_->windowID(), SDL_FINGERUP, 7, 1, c.at.x / c.size.width,
                                c.at.y / c.size.height);
        auto& deliveries = pump();
        ASSERT_EQ(4u, deliveries.size());
        for (const Delivery& delivery : deliveries) {
            EXPECT_NEAR(c.expected.x, delivery.locations[0].x, 0.01);
            EXPECT_NEAR(c.expected.y, delivery.locations[0].y, 0.01);
        }
        // Cleared through the reference so the next case again expects exactly four.
        deliveries.clear();
    }
}

// F11 has no effect on a fixed-size window. Once the window is resizable, F11 turns fullscreen on
// and off, and the window keeps its 256 by 128 points while fullscreen.
TEST_F(TouchTest, F11TogglesFullscreenOnlyInAResizableWindow) {
    auto pressF11 = [&] {
        testsupport::pushKeyDown(window_->windowID(), SDLK_F11);
        Application::sharedApplication().pumpEvents();
    };
    pressF11();
    EXPECT_FALSE(window_->isFullscreen());
    window_->makeResizable();
    pressF11();
    EXPECT_TRUE(window_->isFullscreen());
    EXPECT_EQ(CGSizeMake(256, 128), window_->bounds().size);
    pressF11();
    EXPECT_FALSE(window_->isFullscreen());
}

// Subviews added later lie in front, and a subview's frame is relative to its parent, so the
// button at (10, 10) inside the panel at (100, 20) sits at (110, 30) in the window.
TEST_F(TouchTest, ATouchGoesToTheFrontMostSubviewUnderItThatTakesTouches) {
    const auto recording = [](CGRect frame) {
        auto view = Ref<RecordingView>::adopt(new RecordingView);
        view->initWithFrame(frame);
        return view;
    };
    Ref<RecordingView> panel = recording(CGRectMake(100, 20, 100, 80));
    Ref<RecordingView> button = recording(CGRectMake(10, 10, 20, 20));  // at (110, 30) of the window
    Ref<RecordingView> behind = recording(CGRectMake(0, 0, 100, 80));
    view_->addSubview(behind);
    view_->addSubview(panel);
    panel->addSubview(button);
    EXPECT_EQ(button->window(), window_.get());
    EXPECT_EQ(button->frameInWindow().origin, CGPointMake(110, 30));

    struct Case {
        float x, y;
        RecordingView* receiver;
        CGPoint inReceiver;
    };
    // Each row gives a window point, the one view that must get both Began and Ended, and the
    // Began location in that view. For example (112, 34) minus the button's (110, 30) gives (2,
    // 4). (20, 30) misses the panel and falls to behind, and (240, 100) hits no subview, so it
    // goes to the root.
    const Case cases[] = {
        {112, 34, button.get(), {2, 4}},
        {150, 50, panel.get(), {50, 30}},
        {20, 30, behind.get(), {20, 30}},
        {240, 100, view_.get(), {240, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        finger(SDL_FINGERDOWN, 1, c.x, c.y);
        finger(SDL_FINGERUP, 1, c.x, c.y);
        pump();
        // Every other view must get nothing, so a touch is not also passed on to the receiver's
        // ancestors.
        for (RecordingView* view : {view_.get(), panel.get(), button.get(), behind.get()}) {
            EXPECT_EQ(view->deliveries.size(), view == c.receiver ? 2u : 0u);
            if (view == c.receiver && !view->deliveries.empty()) {
                EXPECT_EQ(view->deliveries[0].locations[0], c.inReceiver);
            }
            view->deliveries.clear();
        }
    }

    // With the button turned off, the down goes to the panel beneath it. The panel then leaves the
    // window while the touch is still down, and its Ended reaches no one.
    button->setUserInteractionEnabled(false);
    finger(SDL_FINGERDOWN, 1, 112, 34);
    pump();
    EXPECT_EQ(panel->deliveries.size(), 1u) << "a view that takes no touches is passed over";
    button->removeFromSuperview();
    panel->removeFromSuperview();
    finger(SDL_FINGERUP, 1, 112, 34);
    pump();
    EXPECT_EQ(panel->deliveries.size(), 1u) << "a view out of the window hears no more";
    EXPECT_TRUE(view_->deliveries.empty()) << "nor does the root, which never heard it begin";
    EXPECT_TRUE(panel->subviews().empty());
    EXPECT_EQ(panel->window(), nullptr);
    panel->deliveries.clear();
    // Putting the root under one of its own descendants is refused, and the root is left without a
    // superview.
    behind->addSubview(view_.get());
    EXPECT_EQ(view_->superview(), nullptr) << "a view cannot hold its ancestor";
}

}  // namespace
}  // namespace platform
