/*
 * Tests CCLayerColor, a layer that fills a rectangle with one colour. Its corner vertices are kept
 * in pixels, so they grow with the director's content scale factor while the content size stays in
 * points. Each of the four corners carries the same colour and opacity. The drawing tests render
 * onto a DrawStateTest surface, read the pixels back and check the blended colour, the blend
 * function left behind and that the draw state is restored. The scale factor and projection are
 * shared director state, so each test's TearDown resets them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "libs/nimbrel2d/CCLayerColor.h"
#include "libs/nimbrel2d/Platforms/iOS/CCDirectorIOS.h"
#include "tests/libs/nimbrel2d/DrawStateFixture.h"

namespace nimbrel2d {
namespace {

using testsupport::colourNear;
using testsupport::RGBA;

// The vertex array holds four corners of (x, y), which makes 8 floats.
std::vector<GLfloat> vertices(const CCLayerColor* layer) {
    return {layer->squareVertices(), layer->squareVertices() + 8};
}

// The colour array holds four corners of RGBA, which makes 16 values.
std::vector<int> colours(const CCLayerColor* layer) {
    return {layer->squareColors(), layer->squareColors() + 16};
}

class LayerColorTest : public testing::Test {
protected:
    // The scale factor and the projection live on the shared director, so later tests would
    // inherit them if they were not reset here.
    void TearDown() override {
        CCDirectorIOS::sharedDirector()->setContentScaleFactor(1);
        CCDirector::sharedDirector()->reshapeProjection(CGSizeZero);
    }
};

TEST_F(LayerColorTest, TheRectangleIsKeptInPixels) {
    struct Case {
        float scale;
        std::vector<GLfloat> corners, afterChangeWidth, afterChangeHeight;
    };
    // Corners are listed as (0,0), (w,0), (0,h), (w,h). At scale 2 every coordinate doubles, so
    // 100 x 50 points becomes 200 x 100 pixels.
    const Case cases[] = {
        {1, {0, 0, 100, 0, 0, 50, 100, 50}, {0, 0, 30, 0, 0, 50, 30, 50}, {0, 0, 30, 0, 0, 7, 30, 7}},
        {2, {0, 0, 200, 0, 0, 100, 200, 100}, {0, 0, 60, 0, 0, 100, 60, 100}, {0, 0, 60, 0, 0, 14, 60, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        CCDirectorIOS::sharedDirector()->setContentScaleFactor(c.scale);
        // The game's name for the class.
        CCColorLayer* layer = CCColorLayer::layerWithColor(ccc4(1, 2, 3, 4), 100, 50);
        EXPECT_EQ(c.corners, vertices(layer));
        EXPECT_EQ(CGSizeMake(100, 50), layer->contentSize());
        layer->changeWidth(30);
        EXPECT_EQ(c.afterChangeWidth, vertices(layer));
        layer->changeHeight(7);
        EXPECT_EQ(c.afterChangeHeight, vertices(layer));
        // With two arguments, changeWidth sets the width and the height together, which puts back
        // the first rectangle.
        layer->changeWidth(100, 50);
        EXPECT_EQ(c.corners, vertices(layer));
        EXPECT_EQ(CGSizeMake(100, 50), layer->contentSize());
    }
}

TEST_F(LayerColorTest, EveryCornerHasTheColourAndOpacity) {
    // Without a size, the layer takes the projection's size, here 1024 x 768.
    CCDirector::sharedDirector()->reshapeProjection({1024, 768});
    CCLayerColor* layer = CCLayerColor::layerWithColor(ccc4(10, 20, 30, 40));
    EXPECT_EQ(CGSizeMake(1024, 768), layer->contentSize());
    EXPECT_EQ((std::vector<GLfloat>{0, 0, 1024, 0, 0, 768, 1024, 768}), vertices(layer));
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40, 10, 20, 30, 40, 10, 20, 30, 40, 10, 20, 30, 40}),
              colours(layer));
    EXPECT_EQ(ccc3(10, 20, 30), layer->color());
    EXPECT_EQ(40, layer->opacity());
    // The default blend is the one for colours premultiplied by alpha.
    EXPECT_EQ((ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}), layer->blendFunc());

    layer->setColor(ccc3(7, 8, 9));
    layer->setOpacity(255);
    EXPECT_EQ((std::vector<int>{7, 8, 9, 255, 7, 8, 9, 255, 7, 8, 9, 255, 7, 8, 9, 255}), colours(layer));
}

// ---- drawing ----

class LayerColorDrawTest : public test::DrawStateTest {
protected:
    /// A 32 x 32 square in the middle of the 64 x 64 surface.
    CCLayerColor* square(ccColor4B colour) {
        // The square spans 16 to 48 on each axis, so (32, 32) is inside it and (4, 4) is outside.
        CCLayerColor* layer = CCLayerColor::layerWithColor(colour, 32, 32);
        layer->setPosition({16, 16});
        return layer;
    }
    RGBA inside() const { return readPixels().atGL(32, 32); }
    RGBA outside() const { return readPixels().atGL(4, 4); }
};

/// Only the colour: the surface's alpha depends on how it was blended.
RGBA opaque(RGBA c) { return {c.r, c.g, c.b, 255}; }

TEST_F(LayerColorDrawTest, AnOpaqueLayerCoversWhatIsBelow) {
    clear(0, 0, 1);
    square(ccc4(200, 100, 50, 255))->visit();
    EXPECT_TRUE(colourNear(inside(), {200, 100, 50, 255}));
    EXPECT_TRUE(colourNear(outside(), {0, 0, 255, 255}));
    expectDrawStateRestored();
}

TEST_F(LayerColorDrawTest, ATranslucentLayerIsMixedWithWhatIsBelowByItsOpacity) {
    clear(0, 0, 1);
    square(ccc4(200, 100, 50, 128))->visit();
    // 128/255 of the layer's colour over 127/255 of the blue below.
    EXPECT_TRUE(colourNear(opaque(inside()), {100, 50, 152, 255}, 1));
    EXPECT_TRUE(colourNear(outside(), {0, 0, 255, 255}));
    expectDrawStateRestored();
}

TEST_F(LayerColorDrawTest, TheBlendFunctionIsSetOnlyWhenNeededAndPutBack) {
    struct Case {
        const char* what;
        ccBlendFunc blend;
        GLubyte opacity;
        std::pair<GLint, GLint> blendAfter;
        RGBA drawn;  // over (0, 0, 100)
    };
    // A marker left in place shows that the layer did not touch the blend function.
    const std::pair<GLint, GLint> marker{GL_ONE, GL_ZERO};
    const std::pair<GLint, GLint> standard{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    // An opaque layer with the default blend draws without blending, so it leaves the marker. A
    // translucent layer, or any other blend, sets its function and leaves the standard pair
    // afterwards.
    const Case cases[] = {
        {"opaque, default blend", {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, 255, marker, {100, 0, 0, 255}},
        {"translucent, default blend", {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, 128, standard, {50, 0, 50, 255}},
        {"additive", {GL_ONE, GL_ONE}, 255, standard, {100, 0, 100, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear(0, 0, 100 / 255.f);
        // The marker is set before each case, so a layer that never touches the blend function
        // shows it unchanged.
        glBlendFunc(marker.first, marker.second);
        CCLayerColor* layer = square(ccc4(100, 0, 0, c.opacity));
        layer->setBlendFunc(c.blend);
        layer->visit();
        EXPECT_EQ(c.blendAfter, blendFunction());
        EXPECT_TRUE(colourNear(opaque(inside()), c.drawn, 1));
        expectDrawStateRestored();
    }
}

TEST_F(LayerColorDrawTest, AtScaleTwoTheLayerCoversTwiceThePixels) {
    CCDirectorIOS::sharedDirector()->setContentScaleFactor(2);
    CCLayerColor* layer = CCLayerColor::layerWithColor(ccc4(255, 255, 255, 255), 10, 10);
    layer->visit();
    // At scale 2 the 10-point square covers 20 pixels: pixel 19 is inside it, and pixel 21 on
    // either axis is outside.
    EXPECT_TRUE(colourNear(readPixels().atGL(19, 19), {255, 255, 255, 255}));
    EXPECT_TRUE(colourNear(readPixels().atGL(21, 5), {0, 0, 0, 255}));
    EXPECT_TRUE(colourNear(readPixels().atGL(5, 21), {0, 0, 0, 255}));
}

}  // namespace
}  // namespace nimbrel2d
