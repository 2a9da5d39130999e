/*
 * Tests for Overlay, which composites the toolkit's Window over the engine's GL frame on a
 * headless 1024 x 768 surface. Each test clears the frame to green, presents it, reads the screen
 * back and checks the blended colours, the black bars and scaling of a resized window, and how
 * many overlay rows were uploaded. The main run loop runs on a manual clock from SetUp until
 * TearDown, so a toolkit change can be presented over the last frame by stepping the loop.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Window.h"
#include "tests/support/GLFixture.h"

namespace platform::ui {
namespace {

using testsupport::colourNear;
using testsupport::Pixels;
using testsupport::RGBA;

constexpr RGBA kGreen{0, 255, 0, 255};

/// The engine's frame (all green) in a window of the screen's size, with the toolkit's window
/// over it, on a manual clock.
class OverlayCompositingTest : public testsupport::HeadlessGLTest {
protected:
    void SetUp() override {
        // The surface comes first, and the overlay is made last, once the toolkit window is
        // visible; TearDown undoes these steps in reverse order.
        createSurface(1024, 768);
        RunLoop::main().setClock(clock_);
        ui_->makeKeyAndVisible();
        overlay_ = std::make_unique<Overlay>(window_, ui_);
    }
    void TearDown() override {
        overlay_.reset();
        RunLoop::main().setClock(nullptr);
        HeadlessGLTest::TearDown();
    }

    void presentEngineFrame() {
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // ASSERT_TRUE in a void helper returns only from this helper, not from the test.
        ASSERT_TRUE(present());
    }
    // Reads the screen back at full size; the resized test builds its own 512-wide Pixels instead.
    Pixels screen() { return Pixels(1024, 768, window_->captureContents()); }

    Ref<View> addView(CGRect frame, Color colour) {
        auto view = makeRef<View>(frame);
        view->setBackgroundColor(colour);
        ui_->addSubview(view);
        return view;
    }

    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(100);
    Ref<Window> ui_ = makeRef<Window>();
    std::unique_ptr<Overlay> overlay_;
};

TEST_F(OverlayCompositingTest, TheToolkitIsBlendedOverTheEngineFramePremultiplied) {
    // Window (10..110, 20..70) shows at screen x 20..70, y 658..758.
    addView(CGRectMake(10, 20, 100, 50), Color{0, 0, 1, 0.5f});
    presentEngineFrame();
    const Pixels pixels = screen();
    EXPECT_TRUE(colourNear(pixels.atView(45, 700), {0, 127, 128, 255}, 1)) << pixels.atView(45, 700);
    EXPECT_EQ(kGreen, pixels.atView(100, 700));
    // A new texture uploads every row.
    EXPECT_EQ(768, window_->lastOverlayUploadRows()) << "a new texture takes every row";
}

TEST_F(OverlayCompositingTest, AResizedWindowShowsFrameAndToolkitScaledBetweenBlackBars) {
    // Half the screen's width and the full height: scale 0.5, bars of 192 above and below.
    window_->makeResizable();
    // Scale 0.5 makes the frame 384 high, leaving bars of (768 − 384) / 2 = 192; the view's screen
    // x 20..70 and y 658..758 become x 10..35 and y 521..571, so (22, 542) lies inside it and (40,
    // 542) outside.
    window_->setSize(CGSizeMake(512, 768));
    addView(CGRectMake(10, 20, 100, 50), Color{0, 0, 1, 1});  // screen x 20..70, y 658..758
    presentEngineFrame();
    const Pixels pixels(512, 768, window_->captureContents());
    EXPECT_EQ((RGBA{0, 0, 0, 255}), pixels.atView(256, 100)) << "the bar above";
    EXPECT_EQ((RGBA{0, 0, 0, 255}), pixels.atView(256, 700)) << "the bar below";
    EXPECT_EQ(kGreen, pixels.atView(256, 384));
    EXPECT_EQ(kGreen, pixels.atView(2, 194));
    EXPECT_EQ(kGreen, pixels.atView(509, 573));
    EXPECT_EQ((RGBA{0, 0, 255, 255}), pixels.atView(22, 192 + 350)) << "the toolkit's view, scaled";
    EXPECT_EQ(kGreen, pixels.atView(40, 192 + 350));
}

TEST_F(OverlayCompositingTest, OnlyChangedRowsAreUploaded) {
    auto view = addView(CGRectMake(10, 20, 100, 50), Color{1, 0, 0, 1});
    presentEngineFrame();
    screen();
    presentEngineFrame();
    screen();
    // A second present with an unchanged toolkit uploads nothing.
    EXPECT_EQ(0, window_->lastOverlayUploadRows()) << "an unchanged toolkit uploads nothing";

    view->setBackgroundColor(Color{0, 0, 1, 1});
    presentEngineFrame();
    const Pixels pixels = screen();
    // The view's 100-point width in the window spans screen rows 20..120, so 100 rows are
    // uploaded.
    EXPECT_EQ(100, window_->lastOverlayUploadRows()) << "the rows of the view alone";
    EXPECT_EQ((RGBA{0, 0, 255, 255}), pixels.atView(45, 700));
}

TEST_F(OverlayCompositingTest, NoViewsDrawNoQuad) {
    presentEngineFrame();
    Pixels pixels = screen();
    EXPECT_EQ(0, window_->lastOverlayUploadRows());
    EXPECT_EQ(kGreen, pixels.atView(45, 700));

    // A view added and removed before the present leaves nothing to upload either.
    auto view = addView(CGRectMake(10, 20, 100, 50), Color{1, 0, 0, 1});
    view->removeFromSuperview();
    presentEngineFrame();
    pixels = screen();
    EXPECT_EQ(0, window_->lastOverlayUploadRows());
    EXPECT_EQ(kGreen, pixels.atView(45, 700));
}

TEST_F(OverlayCompositingTest, AChangeWhileTheEngineIsStillIsPresentedOverTheLastFrame) {
    auto view = addView(CGRectMake(10, 20, 100, 50), Color{1, 0, 0, 1});
    presentEngineFrame();
    EXPECT_EQ((RGBA{255, 0, 0, 255}), screen().atView(45, 700));

    view->setBackgroundColor(Color{0, 0, 1, 1});
    // A change is not shown until something presents.
    EXPECT_EQ((RGBA{255, 0, 0, 255}), screen().atView(45, 700)) << "not shown before a present";
    // Stepping the loop on the manual clock presents the toolkit over the last engine frame, with
    // no new engine present.
    RunLoop::main().runFor(0.05);
    const Pixels pixels = screen();
    EXPECT_EQ((RGBA{0, 0, 255, 255}), pixels.atView(45, 700));
    EXPECT_EQ(kGreen, pixels.atView(100, 700)) << "over the last frame";

    view->removeFromSuperview();
    RunLoop::main().runFor(0.05);
    EXPECT_EQ(kGreen, screen().atView(45, 700)) << "the last view gone, the bare frame";
}

}  // namespace
}  // namespace platform::ui
