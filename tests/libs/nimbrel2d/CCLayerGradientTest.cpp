/*
 * Tests CCLayerGradient, whose four corner colours are worked out from a start colour, an end
 * colour, their opacities, the layer's opacity and a direction vector. The helper reads the corner
 * bytes back in a fixed order, and each case builds a layer through its constructor or through
 * setters called later. The setter cases show that each change recomputes the corners. A drawing
 * test renders a full-surface gradient and samples its corners and middle.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "libs/nimbrel2d/CCLayerGradient.h"
#include "tests/libs/nimbrel2d/DrawStateFixture.h"

namespace nimbrel2d {
namespace {

using testsupport::colourNear;
using testsupport::RGBA;
using Corners = std::array<RGBA, 4>;  // bottom-left, bottom-right, top-left, top-right

// Gathers the four RGBA corners from the colour array, in the order the Corners alias names them.
Corners corners(const CCLayerGradient* layer) {
    Corners result;
    for (int i = 0; i < 4; ++i) {
        // Corner i starts at byte 4·i.
        const GLubyte* c = layer->squareColors() + 4 * i;
        result[i] = {c[0], c[1], c[2], c[3]};
    }
    return result;
}

constexpr ccColor4B kGradientRed = ccc4(255, 0, 0, 255);
constexpr ccColor4B kBlue = ccc4(0, 0, 255, 255);

TEST(LayerGradient, CornerColoursFollowTheVector) {
    struct Case {
        const char* what;
        std::function<CCLayerGradient*()> make;
        Corners expected;
    };
    // With the default vector of (0, -1), the top corners lean to the start colour and the bottom
    // ones to the end colour. Neither end reaches the pure colour.
    const Case cases[] = {
        {"down, the default: start at the top",
         [] { return CCLayerGradient::layerWithColor(kGradientRed, kBlue); },
         {{{37, 0, 217, 255}, {37, 0, 217, 255}, {217, 0, 37, 255}, {217, 0, 37, 255}}}},
        {"to the right: start on the left",
         [] {
             return CCLayerGradient::layerWithColor(kGradientRed, kBlue, {1, 0});
         },
         {{{217, 0, 37, 255}, {37, 0, 217, 255}, {217, 0, 37, 255}, {37, 0, 217, 255}}}},
        // Weights 0, 0.5, 0.5 and 1: the far corner is exactly the start colour. The near corner's
        // weight comes out a rounding error above 0, so its blue of 254.99... is truncated to 254.
        {"diagonal",
         [] {
             return CCLayerGradient::layerWithColor(kGradientRed, kBlue, {-1, -1});
         },
         {{{0, 0, 254, 255}, {127, 0, 127, 255}, {127, 0, 127, 255}, {255, 0, 0, 255}}}},
        {"diagonal, set later",
         [] {
             auto* layer = CCLayerGradient::layerWithColor(kGradientRed, kBlue);
             // A longer vector in the same diagonal direction gives the same corners, except that
             // the near corner's blue comes out at a full 255 here.
             layer->setVector({-3, -3});
             return layer;
         },
         {{{0, 0, 255, 255}, {127, 0, 127, 255}, {127, 0, 127, 255}, {255, 0, 0, 255}}}},
        {"no direction: the start colour alone",
         [] {
             // A zero vector gives no direction, so every corner takes the start colour.
             return CCLayerGradient::layerWithColor(kGradientRed, kBlue, {0, 0});
         },
         {{{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}}}},
        {"the layer's opacity scales both ends",
         [] {
             auto* layer = CCLayerGradient::layerWithColor(ccc4(255, 255, 255, 255), ccc4(0, 0, 0, 0));
             // Both ends' alphas are scaled by 128/255 after the gradient, giving alphas of 109
             // and 18 in place of full ones.
             layer->setOpacity(128);
             return layer;
         },
         {{{37, 37, 37, 18}, {37, 37, 37, 18}, {217, 217, 217, 109}, {217, 217, 217, 109}}}},
        {"colours and opacities set later",
         [] {
             auto* layer = CCLayerGradient::layerWithColor(kGradientRed, kBlue);
             // Each setter recomputes the corners. The start opacity of 0 lands at the top and the
             // end opacity of 200 at the bottom.
             layer->setStartColor(ccc3(0, 255, 0));
             layer->setEndColor(ccc3(0, 0, 0));
             layer->setStartOpacity(0);
             layer->setEndOpacity(200);
             return layer;
         },
         {{{0, 37, 0, 170}, {0, 37, 0, 170}, {0, 217, 0, 29}, {0, 217, 0, 29}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, corners(c.make()));
    }
}

TEST(LayerGradient, KeepsWhatItWasGiven) {
    CCLayerGradient* layer = CCLayerGradient::layerWithColor(ccc4(1, 2, 3, 4), ccc4(5, 6, 7, 8));
    EXPECT_EQ(ccc3(1, 2, 3), layer->startColor());
    EXPECT_EQ(ccc3(5, 6, 7), layer->endColor());
    EXPECT_EQ(4, layer->startOpacity());
    EXPECT_EQ(8, layer->endOpacity());
    // The layer's own opacity starts at 255, apart from the start and end opacities.
    EXPECT_EQ(255, layer->opacity());
    EXPECT_EQ(CGPointMake(0, -1), layer->vector());
}

class LayerGradientDrawTest : public test::DrawStateTest {};

TEST_F(LayerGradientDrawTest, TheSurfaceFadesFromTheStartColourAtTheTopToTheEndColourAtTheBottom) {
    CCLayerGradient* layer = CCLayerGradient::layerWithColor(kGradientRed, kBlue);
    // Sizing the layer to 64 x 64 makes it cover the whole surface, so its corners fall on the
    // surface's corner pixels.
    layer->changeWidth(64, 64);
    layer->visit();
    const testsupport::Pixels pixels = readPixels();
    // Pixel centres lie half a pixel inside the corners: allow the colour's change over half a pixel.
    EXPECT_TRUE(colourNear(pixels.atGL(0, 0), {37, 0, 217, 255}, 2));
    EXPECT_TRUE(colourNear(pixels.atGL(63, 0), {37, 0, 217, 255}, 2));
    EXPECT_TRUE(colourNear(pixels.atGL(0, 63), {217, 0, 37, 255}, 2));
    EXPECT_TRUE(colourNear(pixels.atGL(63, 63), {217, 0, 37, 255}, 2));
    // Halfway up, the colour is the mean of the two ends.
    EXPECT_TRUE(colourNear(pixels.atGL(32, 32), {127, 0, 127, 255}, 2));
    expectDrawStateRestored();
}

}  // namespace
}  // namespace nimbrel2d
