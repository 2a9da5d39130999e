// Progress timers: the shapes as plain geometry, the node's state, the actions, and pixels drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/nimbrel2d/CCActionProgressTimer.h"
#include "libs/nimbrel2d/CCProgressTimer.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/Ref.h"
#include "tests/libs/nimbrel2d/SpriteSheetFixture.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;
using testing_support::Colour;
using testsupport::colourNear;

// An image 48 x 32 pixels in a texture whose S runs to 0.75: corners lie off the eighths of a turn,
// so every sweep at a multiple of 12.5 % ends clearly on one edge.
constexpr CCProgressImage kImage{{0.75f, 1}, {48, 32}};
// The sweep's midpoint in the image's unit square. The tests expect it at texture (0.375, 0.5),
// which is 0.5 scaled by the 0.75 S extent, and at pixel (24, 16) of the 48 x 32 image.
constexpr CGPoint kCentre{0.5f, 0.5f};

// Axis-aligned bounds of a shape's vertices, compared with a tolerance by expectBox.
struct Box {
    float minX, maxX, minY, maxY;
};
// Folds the point that `get` picks from each vertex into running minima and maxima. The ±1e9 start
// lets the first vertex set all four bounds; an empty shape returns that start box unchanged.
template <class Get>
Box boxOf(const std::vector<ccV2F_C4F_T2F>& shape, Get get) {
    Box box{1e9f, -1e9f, 1e9f, -1e9f};
    for (const ccV2F_C4F_T2F& v : shape) {
        const CGPoint p = get(v);
        box = {std::min(box.minX, p.x), std::max(box.maxX, p.x), std::min(box.minY, p.y),
               std::max(box.maxY, p.y)};
    }
    return box;
}
// Bounds in texture space: s across, t running down, s up to 0.75 for kImage.
Box texBox(const std::vector<ccV2F_C4F_T2F>& shape) {
    return boxOf(shape, [](const ccV2F_C4F_T2F& v) { return CGPoint{v.texCoords.u, v.texCoords.v}; });
}
// Bounds in pixels from the image's bottom-left, y up.
Box pixelBox(const std::vector<ccV2F_C4F_T2F>& shape) {
    return boxOf(shape, [](const ccV2F_C4F_T2F& v) { return CGPoint{v.vertices.x, v.vertices.y}; });
}
// Each bound must match within 1e-5 absolute, tight enough for the hand-computed fractions such as
// 0.225 or 14.4.
void expectBox(const Box& expected, const Box& actual) {
    EXPECT_NEAR(expected.minX, actual.minX, 1e-5f);
    EXPECT_NEAR(expected.maxX, actual.maxX, 1e-5f);
    EXPECT_NEAR(expected.minY, actual.minY, 1e-5f);
    EXPECT_NEAR(expected.maxY, actual.maxY, 1e-5f);
}

// One table of vertex counts serves both directions, so a clockwise and a counter-clockwise sweep
// of the same share must build the same number of vertices.
TEST(CCProgressShapeTest, ARadialSweepEndsOnTheEdgeItsAngleMeetsAfterTheCornersItPassed) {
    struct Step {
        float percentage;
        size_t vertices;
    };
    const Step steps[] = {{0, 3},     {12.5f, 4}, {25, 4},    {37.5f, 4}, {50, 5},
                          {62.5f, 6}, {75, 6},    {87.5f, 6}, {100, 7}};
    // Centre and twelve o'clock in texture coordinates: 0.375 is half of the 0.75 S extent, and t
    // = 0 is the top because t runs down.
    const CGPoint m{0.375f, 0.5f}, topMid{0.375f, 0};
    for (int type : {kCCProgressTimerTypeRadialCW, kCCProgressTimerTypeRadialCCW}) {
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "type " << type << " at " << step.percentage << "%");
            const auto shape = ccProgressShape(type, step.percentage, kCentre, kImage);
            ASSERT_EQ(step.vertices, shape.size());
            EXPECT_FLOAT_EQ(m.x, shape[0].texCoords.u);
            EXPECT_FLOAT_EQ(m.y, shape[0].texCoords.v);
            EXPECT_FLOAT_EQ(topMid.x, shape[1].texCoords.u);
            EXPECT_FLOAT_EQ(topMid.y, shape[1].texCoords.v);
            // The last vertex lies on the image's border, in the sweep's direction from the centre
            // (t runs down, so twelve o'clock is -t; clockwise turns towards +s).
            const ccTex2F hit = shape.back().texCoords;
            // The end vertex must sit within 1e-5 of one of the four borders u = 0, u = 0.75, v =
            // 0 or v = 1.
            const bool onBorder = std::fabs(hit.u) < 1e-5f || std::fabs(hit.u - 0.75f) < 1e-5f ||
                                  std::fabs(hit.v) < 1e-5f || std::fabs(hit.v - 1) < 1e-5f;
            EXPECT_TRUE(onBorder) << hit.u << ", " << hit.v;
            // The share of a full turn in radians, e.g. 25 % gives π/2.
            const float angle = 2 * float(M_PI) * step.percentage / 100;
            // Counter-clockwise mirrors the direction in s only.
            const float side = type == kCCProgressTimerTypeRadialCW ? 1.0f : -1.0f;
            // At angle 0 this is (0, -1), straight up in t. A clockwise 25 % gives (1, 0), towards
            // +s.
            const CGPoint direction{side * std::sin(angle), -std::cos(angle)};
            const CGPoint toHit{hit.u - m.x, hit.v - m.y};
            // A zero cross product puts the end vertex on the line through the centre along the
            // sweep's direction.
            EXPECT_NEAR(0, direction.x * toHit.y - direction.y * toHit.x, 1e-5f);
            // A positive dot product rules out the opposite half of that line.
            EXPECT_GT(direction.x * toHit.x + direction.y * toHit.y, 0);
        }
    }
}

TEST(CCProgressShapeTest, RadialVerticesArePixelsFromTheImagesBottomLeft) {
    // Clockwise a quarter: the centre, twelve o'clock, the top-right corner and the right edge's middle.
    const auto quarter = ccProgressShape(kCCProgressTimerTypeRadialCW, 25, kCentre, kImage);
    // Centre (24, 16) is half of 48 x 32. Twelve o'clock is the top middle (24, 32) because y runs
    // up, followed by the top-right corner and the right edge's middle.
    const CGPoint expected[] = {{24, 16}, {24, 32}, {48, 32}, {48, 16}};
    ASSERT_EQ(4u, quarter.size());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(expected[i].x, quarter[i].vertices.x, 1e-4f) << i;
        EXPECT_NEAR(expected[i].y, quarter[i].vertices.y, 1e-4f) << i;
    }
    // Counter-clockwise half: the left half of the image.
    const auto half = ccProgressShape(kCCProgressTimerTypeRadialCCW, 50, kCentre, kImage);
    // Counter-clockwise from twelve o'clock for half a turn covers x 0 to 24 over the full height.
    expectBox({0, 24, 0, 32}, pixelBox(half));
    // Full: the last vertex is back at twelve o'clock.
    const auto full = ccProgressShape(kCCProgressTimerTypeRadialCW, 100, kCentre, kImage);
    // A full sweep closes the fan by repeating the twelve o'clock vertex as its last.
    EXPECT_FLOAT_EQ(full[1].texCoords.u, full.back().texCoords.u);
    EXPECT_FLOAT_EQ(full[1].texCoords.v, full.back().texCoords.v);
}

TEST(CCProgressShapeTest, BarsCoverTheirShareFromTheirEdge) {
    struct Bar {
        int type;
        Box tex;     // s across, t down
        Box pixels;  // y up
    };
    // At 30 %: LR covers 0.3 × 0.75 = 0.225 of S and 0.3 × 48 = 14.4 pixels. RL starts at 0.75 −
    // 0.225 = 0.525 and 48 − 14.4 = 33.6. BT covers t 0.7 to 1, the bottom because t runs down,
    // and pixels 0 to 0.3 × 32 = 9.6. TB covers t 0 to 0.3 and pixels 32 − 9.6 = 22.4 to 32.
    const Bar bars[] = {
        {kCCProgressTimerTypeHorizontalBarLR, {0, 0.225f, 0, 1}, {0, 14.4f, 0, 32}},
        {kCCProgressTimerTypeHorizontalBarRL, {0.525f, 0.75f, 0, 1}, {33.6f, 48, 0, 32}},
        {kCCProgressTimerTypeVerticalBarBT, {0, 0.75f, 0.7f, 1}, {0, 48, 0, 9.6f}},
        {kCCProgressTimerTypeVerticalBarTB, {0, 0.75f, 0, 0.3f}, {0, 48, 22.4f, 32}},
    };
    for (const Bar& bar : bars) {
        SCOPED_TRACE(bar.type);
        const auto shape = ccProgressShape(bar.type, 30, kCentre, kImage);
        ASSERT_EQ(4u, shape.size());
        expectBox(bar.tex, texBox(shape));
        expectBox(bar.pixels, pixelBox(shape));
    }
    // Type values outside the known ones, above and below, give an empty shape rather than a
    // guess.
    EXPECT_TRUE(ccProgressShape(6, 30, kCentre, kImage).empty());
    EXPECT_TRUE(ccProgressShape(-1, 30, kCentre, kImage).empty());
}

class CCProgressTimerTest : public SpriteTest {
protected:
    // Builds a 32 x 32 texture of four coloured quadrants and a timer over it. The timer is
    // centred at (32, 32) so its picture lands at known pixels of the surface.
    void SetUp() override {
        SpriteTest::SetUp();
        const auto quadrants = [](unsigned x, unsigned y) { return testing_support::quadrant(x, y, 32, 32); };
        texture_ = CCTextureCache::sharedTextureCache()->addImage(
            folder_.write("quadrants.png", testing_support::pngFile(32, 32, quadrants, false)));
        ASSERT_TRUE(texture_);
        texture_->setAliasTexParameters();
        timer_ = CCProgressTimer::progressWithTexture(texture_);
        ASSERT_TRUE(timer_);
        // With the default 0.5 anchor and a 32-point content size, the picture spans 32 ± 16 on
        // both axes.
        timer_->setPosition({32, 32});  // the picture covers 16 .. 48 of the 64 x 64 surface
    }
    void TearDown() override {
        // Releases the timer before the base fixture's teardown runs.
        timer_ = nullptr;
        SpriteTest::TearDown();
    }
    /// The colour drawn in the picture's top-left, top-right, bottom-left and bottom-right quarters
    /// (sampled near each quarter's outer corner).
    std::vector<Colour> quarters() {
        // The surface is cleared to black first, so any quarter the timer leaves undrawn reads as
        // kBlack. The sample points are GL coordinates with y up: 44 lies just inside the top edge
        // at 48, 19 just inside the bottom edge at 16.
        clear(0, 0, 0);
        const testsupport::Pixels pixels = drawn(timer_);
        return {pixels.atGL(19, 44), pixels.atGL(44, 44), pixels.atGL(19, 19), pixels.atGL(44, 19)};
    }
    void expectQuarters(const std::vector<Colour>& expected) {
        const std::vector<Colour> actual = quarters();
        // Each channel may differ by at most 2 from the expected colour.
        for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(colourNear(actual[i], expected[i], 2)) << "quarter " << i;
    }

    CCTexture2D* texture_ = nullptr;
    Ref<CCProgressTimer> timer_;
};

// Opaque black, what quarters() reads wherever the timer drew nothing.
constexpr Colour kBlack{0, 0, 0, 255};

TEST_F(CCProgressTimerTest, ANewTimerIsARadialSweepThatShowsNothingUntilItsPercentageChanges) {
    EXPECT_EQ(kCCProgressTimerTypeRadialCCW, timer_->type());
    EXPECT_EQ(CGSizeMake(32, 32), timer_->contentSize());
    EXPECT_EQ(CGPointMake(0.5f, 0.5f), timer_->anchorPoint());
    // The percentage already is 0, so this setter call builds no vertices.
    timer_->setPercentage(0);
    EXPECT_TRUE(timer_->vertexData().empty()) << "0 is no change";
    expectQuarters({kBlack, kBlack, kBlack, kBlack});

    // Out-of-range values are clamped to 0..100. At the clamped 100 the sweep has the full
    // circle's 7 vertices.
    timer_->setPercentage(150);
    EXPECT_EQ(100, timer_->percentage());
    EXPECT_EQ(7u, timer_->vertexData().size());
    timer_->setPercentage(-20);
    EXPECT_EQ(0, timer_->percentage());

    timer_->setPercentage(50);
    // Changing the type drops the vertices built for the old one. They come back only with the
    // next percentage change.
    timer_->setType(kCCProgressTimerTypeHorizontalBarLR);
    EXPECT_TRUE(timer_->vertexData().empty()) << "a new type shows from the next change";
    timer_->setPercentage(40);
    EXPECT_EQ(4u, timer_->vertexData().size());
    timer_->setSprite(CCSprite::spriteWithTexture(texture_));
    EXPECT_TRUE(timer_->vertexData().empty()) << "so does a new sprite";
}

TEST_F(CCProgressTimerTest, ASweepAndABarShowTheirPartAndFollowTheSpritesFlipAndColourAtOnce) {
    using testing_support::kBottomLeft;
    using testing_support::kBottomRight;
    using testing_support::kTopLeft;
    using testing_support::kTopRight;
    timer_->setType(kCCProgressTimerTypeRadialCW);
    timer_->setPercentage(25);
    // A clockwise quarter from twelve o'clock fills exactly the top-right quarter.
    expectQuarters({kBlack, kTopRight, kBlack, kBlack});
    timer_->sprite()->setFlipX(true);
    // Flipping the sprite mirrors the texture inside the same sweep, so the top-right quarter now
    // shows the top-left colour.
    expectQuarters({kBlack, kTopLeft, kBlack, kBlack});
    timer_->sprite()->setFlipX(false);
    // The sprite's colour tints what the timer draws at once, without a new percentage.
    timer_->sprite()->setColor({0, 128, 0});
    expectQuarters({kBlack, {0, 128, 0, 255}, kBlack, kBlack});
    timer_->sprite()->setColor({255, 255, 255});

    timer_->setType(kCCProgressTimerTypeHorizontalBarLR);
    timer_->setPercentage(30);
    // A 30 % bar from the left covers pixels 16 to 25.6, which holds the x = 19 samples but not
    // the x = 44 ones.
    expectQuarters({kTopLeft, kBlack, kBottomLeft, kBlack});
    timer_->sprite()->setFlipX(true);
    // The bar stays on the left while the flipped texture puts the right-hand colours there.
    expectQuarters({kTopRight, kBlack, kBottomRight, kBlack});
    timer_->sprite()->setFlipY(true);
    // Flipping Y as well swaps top and bottom within the same bar.
    expectQuarters({kBottomRight, kBlack, kTopRight, kBlack});
    expectDrawStateRestored();
}

TEST_F(CCProgressTimerTest, ProgressActionsMoveThePercentage) {
    Ref<CCProgressTo> to = CCProgressTo::actionWithDuration(1, 60);
    timer_->setPercentage(100);
    to->startWithTarget(timer_);
    // Starting on a full timer resets it to 0, so the action runs 0 to 60 and not 100 to 60.
    to->update(0);
    EXPECT_EQ(0, timer_->percentage()) << "a full timer runs again from empty";
    to->update(0.5f);
    // update takes the elapsed fraction: 0 + 0.5 × (60 − 0) = 30.
    EXPECT_FLOAT_EQ(30, timer_->percentage());
    to->update(1);
    EXPECT_FLOAT_EQ(60, timer_->percentage());
    // CCProgressTo has no reverse and asserts with the base interval action's message.
    EXPECT_ASSERTION(to->reverse(), "CCIntervalAction: reverse not implemented.");
    // adopt takes over the reference that copy() returns. The copy keeps the same target
    // percentage of 60.
    Ref<CCProgressTo> toCopy = Ref<CCProgressTo>::adopt(to->copy());
    toCopy->startWithTarget(timer_);
    toCopy->update(1);
    EXPECT_FLOAT_EQ(60, timer_->percentage());

    // From 80 to 20 over 2 s. A fraction of 0.25 gives 80 + 0.25 × (20 − 80) = 65.
    Ref<CCProgressFromTo> fromTo = CCProgressFromTo::actionWithDuration(2, 80, 20);
    fromTo->startWithTarget(timer_);
    fromTo->update(0.25f);
    EXPECT_FLOAT_EQ(65, timer_->percentage());
    // The reverse swaps the ends to run 20 to 80 over the same 2 s, so 0.25 gives 20 + 0.25 × 60 =
    // 35.
    CCProgressFromTo* back = fromTo->reverse();
    EXPECT_EQ(2, back->duration());
    back->startWithTarget(timer_);
    back->update(0.25f);
    EXPECT_FLOAT_EQ(35, timer_->percentage());

    Ref<CCNode> notATimer = CCNode::node();
    // Progress actions assert when started on a node that is not a progress timer.
    EXPECT_ASSERTION(to->startWithTarget(notATimer), "A progress action runs on a CCProgressTimer");
}

}  // namespace
}  // namespace nimbrel2d::test
