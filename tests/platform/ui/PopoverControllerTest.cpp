#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/foundation/GeometryStrings.h"
#include "platform/ui/Event.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/ui/OverlayInput.h"
#include "tests/platform/ui/SnapshotPixels.h"
#include "tests/platform/ui/TurnedHost.h"

namespace platform::ui {
namespace {

/// Counts the touches that begin on it.
class TouchCounter : public View {
public:
    using View::View;
    void touchesBegan(const TouchSet&, Event*) override { ++touches; }
    int touches = 0;
};

/// Content that logs its appearance calls.
class Content : public ViewController {
public:
    void loadView() override { setView(makeRef<TouchCounter>()); }
    void viewWillAppear(bool) override { calls.push_back("willAppear"); }
    void viewDidAppear(bool) override { calls.push_back("didAppear"); }
    void viewWillDisappear(bool) override { calls.push_back("willDisappear"); }
    void viewDidDisappear(bool) override { calls.push_back("didDisappear"); }
    int touches() { return static_cast<TouchCounter*>(view())->touches; }
    std::vector<std::string> calls;
};

class Delegate : public PopoverControllerDelegate {
public:
    bool popoverControllerShouldDismissPopover(PopoverController&) override {
        ++asked;
        return agrees;
    }
    void popoverControllerDidDismissPopover(PopoverController&) override { ++told; }
    bool agrees = false;
    int asked = 0, told = 0;
};

/// A landscape host over the window (its points are the screen's) with a page and a bar on it;
/// a popover of 320 x 400 points at the bar's button, arrow left.
class PopoverControllerTest : public testsupport::OverlayInput {
protected:
    PopoverControllerTest() {
        host_ = testsupport::addTurnedHost<View>(ui_, testsupport::kQuarterTurn);
        host_->addSubview(page_);
        host_->addSubview(bar_);
        content_->setContentSizeForViewInPopover(CGSizeMake(320, 400));
        popover_->setDelegate(&delegate_);
        popover_->setPassthroughViews({bar_});
    }

    void present(bool animated = false) {
        popover_->presentPopoverFromRect(CGRectMake(0, 300, 100, 40), bar_, PopoverArrowDirectionLeft,
                                         animated);
    }
    /// A tap at a point of the screen (the host's points).
    void tap(CGPoint onScreen) {
        const CGPoint inWindow = CGPointMake(768 - onScreen.y, onScreen.x);
        finger(SDL_FINGERDOWN, inWindow);
        finger(SDL_FINGERUP, inWindow);
    }

    Ref<View> host_;
    Ref<TouchCounter> page_ = makeRef<TouchCounter>(CGRectMake(0, 0, 1024, 768));
    Ref<TouchCounter> bar_ = makeRef<TouchCounter>(CGRectMake(50, 0, 100, 768));
    Ref<Content> content_ = makeRef<Content>();
    Ref<PopoverController> popover_ = makeRef<PopoverController>(content_);
    Delegate delegate_;
};

TEST_F(PopoverControllerTest, ItStandsBesideTheRectWithItsArrowPointingAtIt) {
    present();
    EXPECT_TRUE(popover_->isPopoverVisible());
    EXPECT_EQ(PopoverArrowDirectionLeft, popover_->popoverArrowDirection());
    // The rect is (50..150, 300..340) on the screen: the frame starts at its right, centred on it.
    const CGRect frame = popover_->frameView()->frame();
    EXPECT_EQ(CGRectMake(150, 112, 320 + 16 + 20, 400 + 16), frame) << NSStringFromCGRect(frame);
    EXPECT_EQ(CGRectMake(28, 8, 320, 400), content_->view()->frame());
    EXPECT_EQ((std::vector<std::string>{"willAppear", "didAppear"}), content_->calls);

    ui_->displayIfNeeded();
    auto shot = ui_->snapshot();
    EXPECT_NE(testsupport::kClear, testsupport::pixelAt(*shot, 153, 320)) << "the arrow's tip at the rect";
    EXPECT_EQ(testsupport::kClear, testsupport::pixelAt(*shot, 153, 300)) << "the arrow narrows to its tip";
    EXPECT_NE(testsupport::kClear, testsupport::pixelAt(*shot, 175, 120)) << "the frame";

    // Where it does not fit, it goes where it can; with nothing permitted, anywhere.
    popover_->presentPopoverFromRect(CGRectMake(0, 700, 100, 40), bar_, PopoverArrowDirectionAny, false);
    EXPECT_EQ(PopoverArrowDirectionDown, popover_->popoverArrowDirection());
    EXPECT_EQ(CGRectGetMinY(popover_->frameView()->frame()) + 436, 700 + 0.0f);
    popover_->presentPopoverFromRect(CGRectMake(0, 10, 100, 40), bar_, 0, false);
    EXPECT_EQ(PopoverArrowDirectionUp, popover_->popoverArrowDirection());
}

TEST_F(PopoverControllerTest, PassthroughViewsGetTouchesAndOthersOutsideAreSwallowed) {
    present();
    tap({100, 600});
    EXPECT_EQ(1, bar_->touches) << "a passthrough view";
    tap({300, 300});
    EXPECT_EQ(1, content_->touches()) << "the content";
    EXPECT_EQ(0, delegate_.asked);

    tap({700, 600});
    EXPECT_EQ(1, delegate_.asked) << "an outside tap asks";
    EXPECT_TRUE(popover_->isPopoverVisible()) << "and the delegate said no";
    EXPECT_EQ(0, page_->touches) << "swallowed";

    delegate_.agrees = true;
    tap({700, 600});
    tap({700, 600});
    EXPECT_EQ(2, delegate_.asked) << "once it is closing, nothing asks again";
    EXPECT_EQ(1, delegate_.told);
    EXPECT_FALSE(popover_->isPopoverVisible());
    EXPECT_EQ(1, page_->touches) << "touches reach the page while it fades";
    run(1);
    EXPECT_EQ(1, delegate_.told);
    EXPECT_EQ(nullptr, content_->view()->window());
    EXPECT_EQ((std::vector<std::string>{"willAppear", "didAppear", "willDisappear", "didDisappear"}),
              content_->calls);
}

TEST_F(PopoverControllerTest, TheFrameViewMovesWithItsX) {
    present();
    View* frameView = popover_->frameView();
    CGRect frame = frameView->frame();
    frame.origin.x += 300;
    frameView->setFrame(frame);
    tap({480, 300});
    EXPECT_EQ(1, content_->touches()) << "the content moved along";
    tap({200, 300});
    EXPECT_EQ(1, delegate_.asked) << "where it stood is outside now";
    ui_->displayIfNeeded();
    auto shot = ui_->snapshot();
    EXPECT_NE(testsupport::kClear, testsupport::pixelAt(*shot, 475, 120));
    EXPECT_EQ(testsupport::kClear, testsupport::pixelAt(*shot, 175, 120));
}

TEST_F(PopoverControllerTest, DismissingByHandTellsTheDelegateNothing) {
    for (bool animated : {false, true}) {
        present();
        content_->calls.clear();
        popover_->dismissPopoverAnimated(animated);
        EXPECT_FALSE(popover_->isPopoverVisible());
        EXPECT_EQ(animated, content_->view()->window() != nullptr) << "fading out when animated";
        run(1);
        EXPECT_EQ(nullptr, content_->view()->window());
        EXPECT_EQ((std::vector<std::string>{"willDisappear", "didDisappear"}), content_->calls);
    }
    EXPECT_EQ(0, delegate_.told);
    EXPECT_EQ(0, delegate_.asked);
    tap({700, 600});
    EXPECT_EQ(1, page_->touches);
}

TEST_F(PopoverControllerTest, TheContentAndItsSizeChangeInPlace) {
    present();
    popover_->setPopoverContentSize(CGSizeMake(320, 200), true);
    EXPECT_EQ(CGRectMake(150, 212, 356, 216), popover_->frameView()->frame());
    run(0.1);
    const CGRect shown = popover_->frameView()->shownState().bounds;
    EXPECT_GT(shown.size.height, 216);
    EXPECT_LT(shown.size.height, 416);
    run(1);
    EXPECT_EQ(CGSizeMake(356, 216), popover_->frameView()->shownState().bounds.size);

    auto other = makeRef<Content>();
    popover_->setContentViewController(other, false);
    EXPECT_EQ(nullptr, content_->view()->superview());
    EXPECT_EQ(popover_->frameView(), other->view()->superview());
    EXPECT_EQ(CGRectMake(28, 8, 320, 200), other->view()->frame()) << "the size set holds";
    EXPECT_EQ((std::vector<std::string>{"willAppear", "didAppear"}), other->calls);

    // A popover let go while it shows leaves nothing behind.
    popover_ = nullptr;
    EXPECT_EQ(nullptr, other->view()->window());
    tap({700, 600});
    EXPECT_EQ(1, page_->touches);
}

/// A scrolling page of 1000 points: a red band at its top, a blue band at its foot.
class TallContent : public ViewController {
public:
    void loadView() override {
        auto scroll = makeRef<ScrollView>(CGRectMake(0, 0, 320, 1000));
        scroll->setContentSize(CGSizeMake(320, 1000));
        scroll->setBackgroundColor(Color::white());
        auto top = makeRef<View>(CGRectMake(0, 0, 320, 40));
        top->setBackgroundColor(Color{1, 0, 0, 1});
        auto foot = makeRef<View>(CGRectMake(0, 960, 320, 40));
        foot->setBackgroundColor(Color{0, 0, 1, 1});
        scroll->addSubview(top);
        scroll->addSubview(foot);
        setView(scroll);
    }
    ScrollView* scrollView() { return static_cast<ScrollView*>(view()); }
};

// Content of 1000 points on a screen 768 points high: the popover keeps within the screen's margin,
// showing the content's top first; the wheel reaches its foot, and back.
TEST_F(PopoverControllerTest, ContentTallerThanTheScreenStaysOnItAndScrollsToBothEnds) {
    auto tall = makeRef<TallContent>();
    auto popover = makeRef<PopoverController>(tall);
    popover->setPopoverContentSize(CGSizeMake(320, 1000), false);
    popover->presentPopoverFromRect(CGRectMake(0, 300, 100, 40), bar_, PopoverArrowDirectionLeft, false);
    const CGRect frame = popover->frameView()->frame();
    EXPECT_GE(CGRectGetMinY(frame), PopoverController::kScreenMargin) << NSStringFromCGRect(frame);
    EXPECT_LE(CGRectGetMaxY(frame), 768 - PopoverController::kScreenMargin) << NSStringFromCGRect(frame);
    const CGRect shown = tall->view()->convertRectToView(tall->view()->bounds(), host_.get());
    EXPECT_GE(CGRectGetMinY(shown), 0);
    EXPECT_LE(CGRectGetMaxY(shown), 768);
    const float middle = CGRectGetMidX(shown);
    const auto colourAt = [&](float y) {
        ui_->displayIfNeeded();
        return testsupport::pixelAt(*ui_->snapshot(), int(middle), int(y));
    };
    EXPECT_EQ(colourAt(CGRectGetMinY(shown) + 20), testsupport::kRed) << "the top shows first";
    EXPECT_NE(colourAt(CGRectGetMaxY(shown) - 20), testsupport::kBlue);

    // The wheel, towards the end (turned towards the player) and back.
    const CGPoint pointer = CGPointMake(768 - CGRectGetMidY(shown), middle);
    wheel(pointer, -40);
    run(1);
    EXPECT_FLOAT_EQ(tall->scrollView()->contentOffset().y, 1000 - shown.size.height);
    EXPECT_EQ(colourAt(CGRectGetMaxY(shown) - 20), testsupport::kBlue) << "the foot shows last";
    wheel(pointer, 40);
    run(1);
    EXPECT_FLOAT_EQ(tall->scrollView()->contentOffset().y, 0);
    popover->dismissPopoverAnimated(false);
}

// A finger dragging the tall content of the turned popover: where it rests before lifting the
// content stays put; flung, the content glides on the way it went, frame by frame, to the end,
// and flung back to the top.
TEST_F(PopoverControllerTest, ADragInTheTurnedPopoverGlidesOnFromWhereTheFingerLifts) {
    auto tall = makeRef<TallContent>();
    auto popover = makeRef<PopoverController>(tall);
    popover->setPopoverContentSize(CGSizeMake(320, 1000), false);
    popover->presentPopoverFromRect(CGRectMake(0, 300, 100, 40), bar_, PopoverArrowDirectionLeft, false);
    ScrollView& scroll = *tall->scrollView();
    const float end = scroll.maximumContentOffset().y;
    ASSERT_GT(end, 200);
    const float middle = CGRectGetMidX(tall->view()->convertRectToView(tall->view()->bounds(), host_.get()));
    // Ten moves of `step` screen points a frame apart from y 450, wandering a point across as a
    // finger does, then a rest of `rest` seconds.
    const auto drag = [&](float step, double rest) {
        const auto at = [&](float y, int i) { return CGPointMake(768 - y, middle + float(i % 2)); };
        finger(SDL_FINGERDOWN, at(450, 0));
        for (int i = 1; i <= 10; ++i) {
            run(1.0 / 60);
            finger(SDL_FINGERMOTION, at(450 + step * float(i), i));
        }
        run(rest);
        finger(SDL_FINGERUP, at(450 + step * 10, 10));
    };
    // The offsets of the next second, a frame apart.
    const auto glide = [&] {
        std::vector<float> offsets;
        for (int frame = 0; frame < 60; ++frame) {
            run(1.0 / 60);
            offsets.push_back(scroll.contentOffset().y);
        }
        return offsets;
    };

    drag(-10, 0.3);
    EXPECT_FLOAT_EQ(scroll.contentOffset().y, 100);
    const std::vector<float> rested = glide();
    EXPECT_EQ(rested.front(), 100) << "a finger that rested flings nothing";
    EXPECT_EQ(rested.back(), 100);

    struct Fling {
        float step, towards;
        const char* what;
    };
    for (const Fling& fling : {Fling{-12, end, "towards the foot"}, Fling{12, 0, "back to the top"}}) {
        const float lifted = scroll.contentOffset().y - 10 * fling.step;
        drag(fling.step, 0);
        EXPECT_FLOAT_EQ(scroll.contentOffset().y, lifted) << fling.what;
        const std::vector<float> offsets = glide();
        // No frame leaps further than the finger went in one; the glide goes on for frames.
        float last = lifted;
        int moving = 0;
        for (const float offset : offsets) {
            EXPECT_LE(std::fabs(offset - last), 12.5f) << fling.what;
            EXPECT_GE((offset - last) * (fling.towards - lifted), 0) << fling.what << ": it turned back";
            moving += offset != last ? 1 : 0;
            last = offset;
        }
        EXPECT_GT(moving, 3) << fling.what;
        EXPECT_FLOAT_EQ(offsets.back(), fling.towards) << fling.what;
    }
    popover->dismissPopoverAnimated(false);
}

}  // namespace
}  // namespace platform::ui
