/*
 * Tests buttons, image views, UI images and activity indicators, mostly by driving them through
 * the overlay and ink fixtures and reading pixels back from snapshots. Button targets append to
 * log_, and each entry shows whether a real touch event or no event reached the target. Fingers go
 * in through finger(), and colours are checked with pixelAt on a fresh snapshot after each change.
 * The activity indicator fixture gives the main run loop a ManualClock, so runFor advances time it
 * controls, and it detaches the clock again when the fixture is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "tests/platform/ui/InkFixture.h"
#include "tests/platform/ui/OverlayFixture.h"
#include "tests/platform/ui/SnapshotPixels.h"
#include "tests/support/LogCapture.h"

namespace platform::ui {
namespace {

using testsupport::colourNear;
using testsupport::pixelAt;
using testsupport::RGBA;

/// A picture of `width` x `height`, its left half `left` and its right half `right` (RGBA bytes).
Image* twoColourImage(unsigned width, unsigned height, RGBA left, RGBA right) {
    // Four bytes per pixel, with the count computed in size_t from the two dimensions.
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size() / 4; ++i) {
        // The column is i % width, and columns below width / 2 take `left`. With width 2, column 0
        // is left and column 1 is right. With width 1, width / 2 is 0, so the single column is
        // `right`.
        const RGBA c = (i % width) < width / 2 ? left : right;
        pixels[i * 4] = c.r;
        pixels[i * 4 + 1] = c.g;
        pixels[i * 4 + 2] = c.b;
        pixels[i * 4 + 3] = c.a;
    }
    return Image::imageWithCGImage(
        platform::Image::imageWithBitmap(pixels.data(), width, height, BitmapLayout::PremultipliedRGBA));
}

// A square in one colour: both halves get the same colour.
Image* flatImage(unsigned size, RGBA colour) { return twoColourImage(size, size, colour, colour); }

class ButtonTest : public testsupport::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // A non-null event means a real touch reached the target; sendActionsForControlEvents
        // passes none, which logs the "(sent)" form.
        button_->addTarget([this](Button&, Event* event) { log_.push_back(event ? "down" : "down (sent)"); },
                           ControlEventTouchDown);
        button_->addTarget([this](Button&, Event* event) { log_.push_back(event ? "up" : "up (sent)"); },
                           ControlEventTouchUpInside);
        host_->addSubview(button_);
    }

    // The frame spans x 100..220 and y 100..140, so (160, 120) is its centre, where every touch
    // below starts.
    Ref<Button> button_ = makeRef<Button>(CGRectMake(100, 100, 120, 40));
    std::vector<std::string> log_;
};

TEST_F(ButtonTest, TouchesReachTheTargetsOfTheirEvents) {
    const struct {
        const char* name;
        bool enabled;
        CGPoint lift;
        std::vector<std::string> expected;
    } cases[] = {
        {"a tap", true, {160, 120}, {"down", "up"}},
        {"lifted within the margin", true, {160 + 120, 120}, {"down", "up"}},
        {"lifted far away", true, {500, 500}, {"down"}},
        {"disabled", false, {160, 120}, {}},
    };
    // Every case presses at the centre and lifts at `lift`. Lifting at x 280 is 60 points past the
    // right edge at 220 and still ends with "up". Lifting at (500, 500) ends with only "down". A
    // disabled button neither highlights nor logs anything.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        button_->setEnabled(c.enabled);
        finger(SDL_FINGERDOWN, 160, 120);
        EXPECT_EQ(c.enabled, button_->isHighlighted());
        finger(SDL_FINGERMOTION, c.lift.x, c.lift.y);
        finger(SDL_FINGERUP, c.lift.x, c.lift.y);
        // Whatever happened, lifting the finger must leave the button unhighlighted.
        EXPECT_FALSE(button_->isHighlighted());
        EXPECT_EQ(c.expected, log_);
    }
    log_.clear();
    // Sending the event directly reaches the up target with no event, so only "up (sent)" is
    // logged.
    button_->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(std::vector<std::string>{"up (sent)"}, log_);
}

TEST_F(ButtonTest, ShowsTheImageAndTitleColourOfItsState) {
    // Images of 36 points centred: (160, 134) is on them, below the title.
    button_->setImage(flatImage(36, testsupport::kRed), ControlStateNormal);
    button_->setImage(flatImage(36, testsupport::kBlue), ControlStateHighlighted);
    button_->setTitleColor({0, 1, 0, 1}, ControlStateNormal);
    button_->setTitleColor(Color::white(), ControlStateHighlighted);
    button_->setTitle("OK", ControlStateNormal);

    // Before any touch the button is in the normal state: red image and green title.
    EXPECT_EQ(testsupport::kRed, pixelAt(*ui_->snapshot(), 160, 134));
    EXPECT_EQ((Color{0, 1, 0, 1}), button_->titleLabel()->textColor());
    EXPECT_EQ("OK", button_->titleLabel()->text()) << "the normal state's title";
    // Pressing highlights the button, which switches the image to blue and the title to white;
    // lifting returns both to normal.
    finger(SDL_FINGERDOWN, 160, 120);
    EXPECT_EQ(testsupport::kBlue, pixelAt(*ui_->snapshot(), 160, 134));
    EXPECT_EQ(Color::white(), button_->titleLabel()->textColor());
    finger(SDL_FINGERUP, 160, 120);
    EXPECT_EQ(testsupport::kRed, pixelAt(*ui_->snapshot(), 160, 134));

    // No image is set for the selected state, so the normal image still shows.
    button_->setSelected(true);
    EXPECT_EQ(testsupport::kRed, pixelAt(*ui_->snapshot(), 160, 134)) << "no selected image: the normal one";
}

class ImageViewTest : public testsupport::InkTest {};

TEST_F(ImageViewTest, StretchesItsImageOverItsBounds) {
    // The view takes the image's 2 x 1 size as its frame. After it is stretched to 100 x 50 at
    // (300, 300), x 310 falls in the left (red) half, x 390 in the right (blue) half, and x 410
    // lies outside the view.
    auto view = makeRef<ImageView>(twoColourImage(2, 1, testsupport::kRed, testsupport::kBlue));
    EXPECT_EQ(CGRectMake(0, 0, 2, 1), view->frame());
    view->setFrame(CGRectMake(300, 300, 100, 50));
    host_->addSubview(view);
    const Ref<platform::Image> screen = window_->snapshot();
    EXPECT_EQ(testsupport::kRed, pixelAt(*screen, 310, 325));
    EXPECT_EQ(testsupport::kBlue, pixelAt(*screen, 390, 325));
    EXPECT_EQ(testsupport::kClear, pixelAt(*screen, 410, 325));

    // Wider than cairo draws: logged, nothing drawn, no crash.
    view->setImage(twoColourImage(40000, 1, testsupport::kRed, testsupport::kBlue));
    // With a 40000-wide image, the next snapshot must show no ink at all and exactly one captured
    // log line.
    testsupport::LogCapture log;
    EXPECT_TRUE(testsupport::inkBox(*window_->snapshot()).empty());
    EXPECT_EQ(1u, log.lines().size());
}

TEST(UIImage, EncodesAsPngAndJpegAndCropsAndScales) {
    AutoreleasePool pool;
    Image* image = twoColourImage(40, 20, {200, 40, 10, 255}, {10, 40, 200, 255});
    // The PNG round trip must match the source raster byte for byte.
    Image* fromPng = Image::imageWithData(image->pngRepresentation());
    ASSERT_NE(nullptr, fromPng);
    EXPECT_EQ(CGSizeMake(40, 20), fromPng->size());
    EXPECT_EQ(0, std::memcmp(image->CGImage()->raster().rgba.get(), fromPng->CGImage()->raster().rgba.get(),
                             image->CGImage()->raster().byteCount()));

    Image* fromJpeg = Image::imageWithData(image->jpegRepresentation(0.8f));
    ASSERT_NE(nullptr, fromJpeg);
    EXPECT_EQ(CGSizeMake(40, 20), fromJpeg->size());
    // The JPEG round trip is lossy, so pixel (5, 10) is read at byte index (10 * 40 + 5) * 4 and
    // compared with a tolerance of 8.
    const std::uint8_t* left = &fromJpeg->CGImage()->raster().rgba[(10 * 40 + 5) * 4];
    EXPECT_TRUE(colourNear({left[0], left[1], left[2], left[3]}, {200, 40, 10, 255}, 8));

    // The crop asks for 30..50 by 10..30 on a 40 x 20 image; clipped to the image, that leaves 10
    // x 10.
    EXPECT_EQ(CGSizeMake(10, 10), image->croppedToRect(CGRectMake(30, 10, 20, 20))->size());
    EXPECT_EQ(CGSizeMake(80, 7), image->scaledToSize(CGSizeMake(80, 7))->size());
    // A NaN dimension gives no image, and so do three bytes that are not an image.
    EXPECT_EQ(nullptr, image->scaledToSize(CGSizeMake(NAN, 7)));
    EXPECT_EQ(nullptr, Image::imageWithData(std::vector<std::uint8_t>{1, 2, 3}));
}

class ActivityIndicatorTest : public testsupport::InkTest {
protected:
    // The clock is installed in the constructor and removed in the destructor, so it is attached
    // only for this fixture's lifetime.
    ActivityIndicatorTest() { RunLoop::main().setClock(clock_); }
    ~ActivityIndicatorTest() override { RunLoop::main().setClock(nullptr); }

    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(10);
};

TEST_F(ActivityIndicatorTest, StepsRoundWhileAnimatingAndHidesWhenStopped) {
    // Each style must produce its own square size (37 for WhiteLarge, 20 for the others) and start
    // hidden.
    for (auto [style, side] : {std::pair{ActivityIndicatorStyle::WhiteLarge, 37.0f},
                               {ActivityIndicatorStyle::White, 20.0f},
                               {ActivityIndicatorStyle::Gray, 20.0f}}) {
        auto spinner = makeRef<ActivityIndicatorView>(style);
        EXPECT_EQ(CGSizeMake(side, side), spinner->frame().size);
        EXPECT_TRUE(spinner->isHidden());
    }
    auto spinner = makeRef<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    spinner->setCenter(CGPointMake(200, 200));
    host_->addSubview(spinner);
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    // (200, 188) is 12 points above the spinner's centre. The same pixel is sampled before and
    // after 0.3 s, and the later alpha must be lower.
    const RGBA topAtFirst = pixelAt(*window_->snapshot(), 200, 188);
    RunLoop::main().runFor(0.3);
    EXPECT_EQ(3, spinner->brightestSpoke());
    const RGBA topLater = pixelAt(*window_->snapshot(), 200, 188);
    EXPECT_GT(topAtFirst.a, topLater.a) << "the top spoke has faded behind the leader";

    // After stopping, another 0.3 s leaves the brightest spoke at 3, so stepping has ended; the
    // spinner is hidden and nothing is drawn.
    spinner->stopAnimating();
    RunLoop::main().runFor(0.3);
    EXPECT_EQ(3, spinner->brightestSpoke());
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_TRUE(testsupport::inkBox(*window_->snapshot()).empty());
}

}  // namespace
}  // namespace platform::ui
