#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/TurnedHost.h"

namespace platform::ui {
namespace {

/// A window on a manual clock, one view in it, and the did-stop reports of every block.
class AnimatorTest : public testing::Test {
public:
    AnimatorTest() {
        RunLoop::main().setClock(clock_);
        window_->makeKeyAndVisible();
        window_->addSubview(view_);
    }
    ~AnimatorTest() override {
        // Whatever still runs ends with the window, before the clock goes.
        view_->removeFromSuperview();
        RunLoop::main().runFor(0);
        RunLoop::main().setClock(nullptr);
    }

    /// Opens a block whose did-stop is logged as "name yes" or "name no".
    void begin(const std::string& name, double duration) {
        Animator& animator = Animator::shared();
        animator.begin(name, &context_);
        animator.setDuration(duration);
        animator.setDidStop([this](const std::string& stopped, bool finished, void* context) {
            EXPECT_EQ(&context_, context);
            stops_.push_back(stopped + (finished ? " yes" : " no"));
        });
    }
    void run(double seconds) { RunLoop::main().runFor(seconds); }

    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(50);
    Ref<Window> window_ = makeRef<Window>();
    Ref<View> view_ = makeRef<View>(CGRectMake(0, 0, 100, 100));
    std::vector<std::string> stops_;
    int context_ = 0;
};

TEST_F(AnimatorTest, TheModelMovesAtOnceAndTheScreenEasesOverTheDuration) {
    begin("move", 1.0);
    view_->setCenter(CGPointMake(250, 50));
    view_->setTransform(CGAffineTransformMakeRotation(testsupport::kQuarterTurn));
    Animator::shared().commit();
    EXPECT_EQ(CGPointMake(250, 50), view_->center());
    EXPECT_EQ(view_.get(), window_->hitTest(CGPointMake(250, 50), nullptr)) << "hit tests see the model";

    run(0.25);
    // Eased: a quarter of the time is 5/32 of the way.
    EXPECT_NEAR(50 + 200 * 5.0f / 32, view_->shownState().center.x, 0.5f);
    run(0.25);
    const ViewState& half = view_->shownState();
    EXPECT_NEAR(150, half.center.x, 0.5f);
    EXPECT_NEAR(1, std::hypot(half.transform.a, half.transform.b), 1e-4f) << "turning keeps the size";
    EXPECT_NEAR(std::cos(testsupport::kQuarterTurn / 2), half.transform.a, 1e-3f);
    run(0.6);
    EXPECT_EQ(CGPointMake(250, 50), view_->shownState().center);
    EXPECT_FALSE(Animator::shared().isAnimating());
    EXPECT_EQ(std::vector<std::string>{"move yes"}, stops_);
}

TEST_F(AnimatorTest, ADelayShowsTheOldValueUntilItEnds) {
    begin("later", 0.5);
    Animator::shared().setDelay(2.0);
    view_->setAlpha(0);
    Animator::shared().commit();
    run(1.9);
    EXPECT_EQ(1, view_->shownState().alpha);
    EXPECT_TRUE(stops_.empty());
    run(0.35);
    EXPECT_NEAR(0.5f, view_->shownState().alpha, 0.01f);
    run(0.3);
    EXPECT_EQ(std::vector<std::string>{"later yes"}, stops_);
}

TEST_F(AnimatorTest, DidStopTellsWhetherEachBlockRanToItsEnd) {
    const struct {
        const char* name;
        std::function<void(AnimatorTest&)> act;
        std::vector<std::string> stops;
    } cases[] = {
        {"blocks end by time, ties in commit order",
         [](AnimatorTest& t) {
             auto other = makeRef<View>();
             t.window_->addSubview(other);
             t.begin("a", 0.4);
             t.view_->setAlpha(0.5f);
             Animator::shared().commit();
             t.begin("b", 0.2);
             other->setAlpha(0.5f);
             Animator::shared().commit();
             t.begin("c", 0.4);
             other->setCenter(CGPointMake(5, 5));
             Animator::shared().commit();
         },
         {"b yes", "a yes", "c yes"}},
        {"a new animation of the property replaces the old",
         [](AnimatorTest& t) {
             t.begin("first", 1.0);
             t.view_->setAlpha(0);
             Animator::shared().commit();
             t.begin("second", 0.2);
             t.view_->setAlpha(1);
             Animator::shared().commit();
         },
         {"first no", "second yes"}},
        {"a change without animation cuts it short",
         [](AnimatorTest& t) {
             t.begin("cut", 1.0);
             t.view_->setAlpha(0);
             Animator::shared().commit();
             t.view_->setAlpha(0.3f);
         },
         {"cut no"}},
        {"leaving the window ends the view's animations",
         [](AnimatorTest& t) {
             t.begin("gone", 1.0);
             t.view_->setCenter(CGPointMake(300, 300));
             Animator::shared().commit();
             t.view_->removeFromSuperview();
         },
         {"gone no"}},
        {"an empty block",
         [](AnimatorTest& t) {
             t.begin("empty", 1.0);
             Animator::shared().commit();
         },
         {"empty yes"}},
        {"a block while animations are off",
         [](AnimatorTest& t) {
             Animator::shared().setEnabled(false);
             t.begin("off", 1.0);
             t.view_->setAlpha(0);
             Animator::shared().commit();
             Animator::shared().setEnabled(true);
             EXPECT_EQ(0, t.view_->shownState().alpha) << "applied at once";
         },
         {"off yes"}},
    };
    for (const auto& c : cases) {
        stops_.clear();
        window_->addSubview(view_);
        c.act(*this);
        EXPECT_TRUE(stops_.empty()) << c.name << ": nothing reported during the turn";
        run(2.0);
        EXPECT_EQ(c.stops, stops_) << c.name;
        view_->setAlpha(1);
        view_->setCenter(CGPointMake(50, 50));
    }
}

TEST_F(AnimatorTest, BeginningFromTheCurrentStateStartsWhereTheScreenIs) {
    const struct {
        bool fromCurrent;
        float shownAtStart;
    } cases[] = {{true, 0.5f}, {false, 0.0f}};
    for (const auto& c : cases) {
        view_->setAlpha(1);
        begin("fade", 1.0);
        view_->setAlpha(0);
        Animator::shared().commit();
        run(0.5);
        begin("back", 1.0);
        Animator::shared().setBeginsFromCurrentState(c.fromCurrent);
        view_->setAlpha(1);
        Animator::shared().commit();
        EXPECT_NEAR(c.shownAtStart, view_->shownState().alpha, 0.01f) << c.fromCurrent;
        run(0.5);
        EXPECT_NEAR((c.shownAtStart + 1) / 2, view_->shownState().alpha, 0.01f) << c.fromCurrent;
        run(1.0);
    }
}

/// Counts its drawings.
class CountingView : public View {
public:
    using View::View;
    void drawRect(CGRect rect) override {
        ++draws;
        GraphicsContext::current()->fillRect(rect);
    }
    int draws = 0;
};

TEST_F(AnimatorTest, TurningAndFadingNeverRedraw) {
    auto drawing = makeRef<CountingView>(CGRectMake(0, 0, 50, 50));
    window_->addSubview(drawing);
    window_->displayIfNeeded();
    begin("spin", 1.0);
    drawing->setTransform(CGAffineTransformMakeRotation(1));
    drawing->setAlpha(0.2f);
    Animator::shared().commit();
    for (int frame = 0; frame < 10; ++frame) {
        run(0.1);
        EXPECT_TRUE(window_->needsDisplayPass()) << "each tick changes the screen";
        window_->displayIfNeeded();
    }
    EXPECT_EQ(1, drawing->draws);
}

}  // namespace
}  // namespace platform::ui
