/*
 * Checks that sprites made from files, textures, sprite frames, frame names and images get the
 * right quads, texture coordinates, colours and blend functions, and that drawing them puts the
 * expected pixels on screen. The fixture extends SpriteTest with a helper that writes an
 * opaque-white PNG into the temp folder and loads it through the shared texture cache. Drawing
 * tests call loadSheet first, then clear and drawn for each case, and read the blend state
 * afterwards. The later tests check that wrong arguments, wrong rendering modes and bad children
 * are refused with the expected assertion messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "libs/nimbrel2d/CCAnimation.h"
#include "libs/nimbrel2d/CCAnimationCache.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteBatchNode.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/Ref.h"
#include "tests/libs/nimbrel2d/SpriteSheetFixture.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;
using testing_support::Colour;
using testing_support::kBottomLeft;
using testing_support::kBottomRight;
using testing_support::kTopLeft;
using testing_support::kTopRight;

// Compares each component with EXPECT_FLOAT_EQ, which allows a few units in the last place, so
// computed coordinates need not match bit for bit.
void expectVertex(ccVertex3F expected, ccVertex3F actual) {
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
}
void expectTexCoord(ccTex2F expected, ccTex2F actual) {
    EXPECT_FLOAT_EQ(expected.u, actual.u);
    EXPECT_FLOAT_EQ(expected.v, actual.v);
}

class CCSpriteTest : public SpriteTest {
protected:
    /// A texture of a picture of that size, transparent except for opaque white.
    CCTexture2D* texture(unsigned width, unsigned height, bool withAlpha = true) {
        // The name carries the size and the alpha choice, so textures of a different size or alpha
        // never share a file path or cache key.
        const std::string name =
            std::to_string(width) + "x" + std::to_string(height) + (withAlpha ? "a" : "") + ".png";
        const auto white = [](unsigned, unsigned) { return Colour{255, 255, 255, 255}; };
        return CCTextureCache::sharedTextureCache()->addImage(
            folder_.write(name, testing_support::pngFile(width, height, white, withAlpha)));
    }
};

TEST_F(CCSpriteTest, AnImageSpriteCoversItsPicture) {
    CCSprite* sprite =
        CCSprite::spriteWithFile(folder_.write("image.png", testing_support::pngFile(
                                                                100, 50,
                                                                [](unsigned, unsigned) {
                                                                    return Colour{9, 9, 9, 255};
                                                                },
                                                                true)));
    ASSERT_NE(nullptr, sprite);
    // The content size and texture rectangle come from the 100 x 50 picture, not from the padded
    // texture that holds it.
    EXPECT_EQ(CGSizeMake(100, 50), sprite->contentSize());
    EXPECT_EQ(CGRectMake(0, 0, 100, 50), sprite->textureRect());
    const ccV3F_C4B_T2F_Quad& q = sprite->quad();
    // Vertices run from the origin to the content size in points, with bottom-left at y = 0.
    expectVertex({0, 0, 0}, q.bl.vertices);
    expectVertex({100, 0, 0}, q.br.vertices);
    expectVertex({0, 50, 0}, q.tl.vertices);
    expectVertex({100, 50, 0}, q.tr.vertices);
    // The 128 x 64 texture holds the picture at its top-left; v grows down the picture.
    expectTexCoord({0, 0.78125f}, q.bl.texCoords);
    // 100 / 128 and 50 / 64 are both 0.78125, so the same number bounds u and v.
    expectTexCoord({0.78125f, 0}, q.tr.texCoords);
    // A PNG with alpha loads premultiplied, which gives the (ONE, ONE_MINUS_SRC_ALPHA) blend and
    // lets opacity scale RGB.
    EXPECT_EQ((ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}), sprite->blendFunc());
    EXPECT_TRUE(sprite->doesOpacityModifyRGB());
    EXPECT_EQ((ccColor4B{255, 255, 255, 255}), q.tl.colors);

    // A file that does not exist gives nullptr, while an empty file name asserts (see
    // InitialisersRefuseMissingArguments).
    EXPECT_EQ(nullptr, CCSprite::spriteWithFile((folder_.path() / "missing.png").string()));
}

TEST_F(CCSpriteTest, TrimmedFramesSitInTheirUntrimmedBoxAndFlipsMirrorThem) {
    // A 40 x 30 picture trimmed from a 64 x 64 original, moved by (4, -2) from its centred place.
    Ref<CCSpriteFrame> frame =
        CCSpriteFrame::frameWithTexture(texture(64, 64), {{0, 0}, {40, 30}}, false, {4, -2}, {64, 64});
    CCSprite* sprite = CCSprite::spriteWithSpriteFrame(frame);
    const struct {
        bool flipX, flipY;
        CGPoint offsetPosition;
    } cases[] = {
        {false, false, {16, 15}}, {true, false, {8, 15}}, {true, true, {8, 19}}, {false, true, {16, 19}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flips " << c.flipX << c.flipY);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        // A flip keeps the untrimmed box: only the picture moves to its mirrored place in it.
        EXPECT_EQ(CGSizeMake(64, 64), sprite->contentSize());
        EXPECT_EQ(c.offsetPosition, sprite->offsetPositionInPixels());
        expectVertex({c.offsetPosition.x, c.offsetPosition.y, 0}, sprite->quad().bl.vertices);
        expectVertex({c.offsetPosition.x + 40, c.offsetPosition.y + 30, 0}, sprite->quad().tr.vertices);
    }
    // Showing the frame again keeps the flips.
    sprite->setDisplayFrame(frame);
    // The last case left flipX false and flipY true, so the new frame is placed at the flipped-y
    // position (16, 19).
    EXPECT_EQ(CGPointMake(16, 19), sprite->offsetPositionInPixels());
}

TEST_F(CCSpriteTest, TextureCoordinatesOfUprightAndTurnedRectangles) {
    CCTexture2D* square = texture(256, 256);
    // The rectangle (10, 20, 30, 40) on a 256-texel texture gives left 10/256, top 20/256, right
    // 40/256 and bottom 60/256. Turned, it spans 40 x 30 texels, so its far edges are (10 +
    // 40)/256 and (20 + 30)/256, both 50/256.
    const float l = 10 / 256.f, t = 20 / 256.f;
    const struct {
        const char* name;
        bool rotated, flipX, flipY;
        ccTex2F bl, br, tl, tr;
    } cases[] = {
        {"upright", false, false, false, {l, 60 / 256.f}, {40 / 256.f, 60 / 256.f}, {l, t}, {40 / 256.f, t}},
        {"upright, flip x",
         false,
         true,
         false,
         {40 / 256.f, 60 / 256.f},
         {l, 60 / 256.f},
         {40 / 256.f, t},
         {l, t}},
        {"upright, flip y",
         false,
         false,
         true,
         {l, t},
         {40 / 256.f, t},
         {l, 60 / 256.f},
         {40 / 256.f, 60 / 256.f}},
        // Stored turned, the 30 x 40 picture takes 40 x 30 texels.
        {"turned", true, false, false, {l, t}, {l, 50 / 256.f}, {50 / 256.f, t}, {50 / 256.f, 50 / 256.f}},
        {"turned, flip x",
         true,
         true,
         false,
         {l, 50 / 256.f},
         {l, t},
         {50 / 256.f, 50 / 256.f},
         {50 / 256.f, t}},
        {"turned, flip y",
         true,
         false,
         true,
         {50 / 256.f, t},
         {50 / 256.f, 50 / 256.f},
         {l, t},
         {l, 50 / 256.f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCSprite* sprite = CCSprite::spriteWithSpriteFrame(
            CCSpriteFrame::frameWithTexture(square, {{10, 20}, {30, 40}}, c.rotated, {0, 0}, {30, 40}));
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        EXPECT_TRUE(sprite->textureRectRotated() == c.rotated);
        const ccV3F_C4B_T2F_Quad& q = sprite->quad();
        expectTexCoord(c.bl, q.bl.texCoords);
        expectTexCoord(c.br, q.br.texCoords);
        expectTexCoord(c.tl, q.tl.texCoords);
        expectTexCoord(c.tr, q.tr.texCoords);
    }
}

// With a premultiplied texture the quad holds the colour scaled by opacity: 200 * 128 / 255 = 100,
// 100 * 128 / 255 = 50 and 50 * 128 / 255 = 25. Straight alpha keeps the colour as set and blends
// with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
TEST_F(CCSpriteTest, ColourIsPremultipliedByOpacityOnlyForPremultipliedTextures) {
    const struct {
        bool premultiplied;
        ccColor4B written;
        ccBlendFunc blend;
    } cases[] = {{true, {100, 50, 25, 128}, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}},
                 {false, {200, 100, 50, 128}, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.premultiplied);
        CCSprite* sprite = CCSprite::spriteWithTexture(texture(4, 4, c.premultiplied));
        EXPECT_EQ(c.blend, sprite->blendFunc());
        sprite->setColor({200, 100, 50});
        sprite->setOpacity(128);
        for (const ccV3F_C4B_T2F* corner :
             {&sprite->quad().tl, &sprite->quad().bl, &sprite->quad().tr, &sprite->quad().br})
            EXPECT_EQ(c.written, corner->colors);
        // The getters return what was set, not the premultiplied values written into the quad.
        EXPECT_EQ((ccColor3B{200, 100, 50}), sprite->color());
        EXPECT_EQ(128, sprite->opacity());
    }
    // Switching premultiplication off keeps the colour as set.
    CCSprite* sprite = CCSprite::spriteWithTexture(texture(4, 4));
    sprite->setOpacity(128);
    sprite->setColor({200, 100, 50});
    // This runs after the colour and opacity are set, so the quad is rewritten without scaling.
    sprite->setOpacityModifyRGB(false);
    EXPECT_EQ((ccColor4B{200, 100, 50, 128}), sprite->quad().tl.colors);
}

// Sprites of the sheet drawn at (8, 8) from their bottom-left corner, scaled up so each quadrant of
// the picture is a block of pixels, on black.
TEST_F(CCSpriteTest, SheetFramesDrawTheirPictures) {
    loadSheet();
    const Colour black{0, 0, 0, 255};
    // Opacity 128 over black with premultiplied blending scales each channel by 128 / 255.
    const auto half = [](Colour c) {
        return Colour{GLubyte(c.r * 128 / 255), GLubyte(c.g * 128 / 255), GLubyte(c.b * 128 / 255), 255};
    };
    // Sample points of the picture's quadrants (top-left, top-right, bottom-left, bottom-right) for
    // an 8 x 4 frame scaled by 4.
    const std::vector<std::pair<int, int>> quadrants{{16, 20}, {32, 20}, {16, 12}, {32, 12}};
    struct Case {
        const char* frame;
        std::function<void(CCSprite*)> change;
        std::vector<Colour> expected;
    };
    const Case cases[] = {
        {"upright", [](CCSprite*) {}, {kTopLeft, kTopRight, kBottomLeft, kBottomRight}},
        {"turned", [](CCSprite*) {}, {kTopLeft, kTopRight, kBottomLeft, kBottomRight}},
        {"upright", [](CCSprite* s) { s->setFlipX(true); }, {kTopRight, kTopLeft, kBottomRight, kBottomLeft}},
        {"turned", [](CCSprite* s) { s->setFlipX(true); }, {kTopRight, kTopLeft, kBottomRight, kBottomLeft}},
        {"upright", [](CCSprite* s) { s->setFlipY(true); }, {kBottomLeft, kBottomRight, kTopLeft, kTopRight}},
        {"turned", [](CCSprite* s) { s->setFlipY(true); }, {kBottomLeft, kBottomRight, kTopLeft, kTopRight}},
        {"upright",
         [](CCSprite* s) {
             // The tint multiplies each texel's channels by the colour, so each quadrant keeps
             // only what the tint lets through.
             s->setColor({255, 128, 0});
         },
         {{255, 0, 0, 255}, {0, 128, 0, 255}, black, {255, 128, 0, 255}}},
        {"upright",
         [](CCSprite* s) { s->setOpacity(128); },
         {half(kTopLeft), half(kTopRight), half(kBottomLeft), half(kBottomRight)}},
    };
    for (const Case& c : cases) {
        // Frame names repeat across cases, so the case index, taken as the pointer difference from
        // the array start, tells the traces apart.
        SCOPED_TRACE(testing::Message() << c.frame << " case " << (&c - cases));
        clear(0, 0, 0);
        CCSprite* sprite = CCSprite::spriteWithSpriteFrameName(c.frame);
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition({8, 8});
        sprite->setScale(4);
        c.change(sprite);
        const testsupport::Pixels pixels = drawn(sprite);
        // A tolerance of 1 allows for rounding in blending and sampling.
        for (std::size_t i = 0; i < quadrants.size(); ++i)
            EXPECT_TRUE(testsupport::colourNear(pixels.atGL(quadrants[i].first, quadrants[i].second),
                                                c.expected[i], 1))
                << "quadrant " << i;
        // x = 44 is past the picture's right edge at 40, so nothing should be drawn there.
        EXPECT_EQ(black, pixels.atGL(44, 12));  // right of the picture
        // After each draw the blend function must be back to the premultiplied default.
        EXPECT_EQ((std::pair<GLint, GLint>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}), blendFunction());
    }
}

TEST_F(CCSpriteTest, TrimmedFramesDrawAtTheirOffsetMirroredByFlips) {
    loadSheet();
    // The 4 x 4 picture in its 16 x 16 box, scaled by 2: the box covers (8, 8)-(40, 40) and the
    // picture lies 6 px in from the box's sides, moved by its offset (2, -1).
    const struct {
        bool flipX;
        int left, bottom;
        Colour topLeft;
    } cases[] = {{false, 8 + 2 * 8, 8 + 2 * 5, kTopLeft}, {true, 8 + 2 * 4, 8 + 2 * 5, kTopRight}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flipX);
        clear(0, 0, 0);
        CCSprite* sprite = CCSprite::spriteWithSpriteFrameName("trimmed");
        EXPECT_EQ(CGSizeMake(16, 16), sprite->contentSize());
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition({8, 8});
        sprite->setScale(2);
        sprite->setFlipX(c.flipX);
        const testsupport::Pixels pixels = drawn(sprite);
        // The picture is 8 px square on screen, so (left + 1, bottom + 6) lies in its top-left
        // quarter. The next three samples are one pixel outside its left, right and bottom edges.
        EXPECT_TRUE(testsupport::colourNear(pixels.atGL(c.left + 1, c.bottom + 6), c.topLeft, 1));
        EXPECT_EQ((Colour{0, 0, 0, 255}), pixels.atGL(c.left - 1, c.bottom + 4));
        EXPECT_EQ((Colour{0, 0, 0, 255}), pixels.atGL(c.left + 9, c.bottom + 4));
        EXPECT_EQ((Colour{0, 0, 0, 255}), pixels.atGL(c.left + 4, c.bottom - 1));
    }
}

TEST_F(CCSpriteTest, OpaqueTexturesDrawWithTheirOwnBlendAndRestoreTheDefault) {
    CCSprite* sprite = CCSprite::spriteWithTexture(texture(8, 8, false));
    sprite->setAnchorPoint({0, 0});
    sprite->setOpacity(128);
    const testsupport::Pixels pixels = drawn(sprite);
    // Straight alpha: (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) over opaque black, alpha included.
    EXPECT_TRUE(testsupport::colourNear(pixels.atGL(4, 4), {128, 128, 128, 191}, 1));
    EXPECT_EQ((std::pair<GLint, GLint>{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}), blendFunction());
    // The sprite's straight-alpha blend must not leak into later drawing.
    expectDrawStateRestored();
}

TEST_F(CCSpriteTest, DisplayedFrameBringsBackWhatWasShown) {
    loadSheet();
    for (const char* name : {"upright", "turned", "trimmed"}) {
        SCOPED_TRACE(name);
        CCSprite* sprite = CCSprite::spriteWithSpriteFrameName(name);
        // Both the quad and the content size are saved so the round trip through another frame can
        // be checked exactly.
        const ccV3F_C4B_T2F_Quad before = sprite->quad();
        const CGSize size = sprite->contentSize();
        Ref<CCSpriteFrame> shown = sprite->displayedFrame();
        EXPECT_TRUE(sprite->isFrameDisplayed(frames()->spriteFrameByName(name)));
        sprite->setDisplayFrame(
            frames()->spriteFrameByName(name == std::string("upright") ? "trimmed" : "upright"));
        EXPECT_FALSE(sprite->isFrameDisplayed(shown));
        sprite->setDisplayFrame(shown);
        // memcmp needs every vertex, colour and texture coordinate to come back bit for bit.
        EXPECT_EQ(0, memcmp(&before, &sprite->quad(), sizeof before));
        EXPECT_EQ(size, sprite->contentSize());
    }
}

TEST_F(CCSpriteTest, FramesOfNamedAnimations) {
    loadSheet();
    CCSprite* sprite = CCSprite::spriteWithSpriteFrameName("upright");
    CCAnimation* own = CCAnimation::animationWithName("own", 0.1f);
    own->addFrame(frames()->spriteFrameByName("trimmed"));
    sprite->addAnimation(own);
    EXPECT_EQ(own, sprite->animationByName("own"));
    // setDisplayFrame with a name looks only in the sprite's own animations, added by
    // addAnimation.
    sprite->setDisplayFrame("own", 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames()->spriteFrameByName("trimmed")));

    CCAnimation* shared = CCAnimation::animationWithName("shared", 0.1f);
    shared->addFrame(frames()->spriteFrameByName("turned"));
    CCAnimationCache::sharedAnimationCache()->addAnimation(shared, "shared");
    // setDisplayFrameWithAnimationName looks in the shared animation cache instead.
    sprite->setDisplayFrameWithAnimationName("shared", 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames()->spriteFrameByName("turned")));

    EXPECT_ASSERTION(sprite->setDisplayFrame("never added", 0), "CCSprite#setDisplayFrame. Invalid frame");
    // "own" has a single frame, so index 1 is out of range.
    EXPECT_ASSERTION(sprite->setDisplayFrame("own", 1), "CCSprite#setDisplayFrame. Invalid frame");
    EXPECT_ASSERTION(sprite->animationByName(""), "animationName parameter must be non nil");
    EXPECT_ASSERTION(sprite->setDisplayFrameWithAnimationName("", 0),
                     "CCSprite#setDisplayFrameWithAnimationName. animationName must not be nil");
    // "own" was only added to the sprite, so it is not found in the shared cache.
    EXPECT_ASSERTION(sprite->setDisplayFrameWithAnimationName("own", 0),
                     "CCSprite#setDisplayFrameWithAnimationName: Frame not found");
    EXPECT_ASSERTION(sprite->setDisplayFrameWithAnimationName("shared", 3),
                     "CCSprite#setDisplayFrame. Invalid frame");
}

TEST_F(CCSpriteTest, InitialisersRefuseMissingArguments) {
    const struct {
        std::function<void()> make;
        const char* message;
    } cases[] = {
        {[] { CCSprite::spriteWithTexture(nullptr); }, "Invalid texture for sprite"},
        {[] { CCSprite::spriteWithTexture(nullptr, CGRectZero); }, "Invalid texture for sprite"},
        {[] { CCSprite::spriteWithFile(""); }, "Invalid filename for sprite"},
        {[] { CCSprite::spriteWithSpriteFrame(nullptr); }, "Invalid spriteFrame for sprite"},
        {[] { CCSprite::spriteWithSpriteFrameName("missing"); }, "Invalid spriteFrame for sprite"},
        {[] { CCSprite::spriteWithCGImage(nullptr); }, "Invalid CGImageRef for sprite"},
        {[] { (void)CCSprite::node()->initWithSpriteFrameName(""); }, "Invalid spriteFrameName for sprite"},
    };
    // Every factory that is given a null or empty argument, or an unknown frame name, must assert
    // with its own message.
    for (const auto& c : cases) EXPECT_ASSERTION(c.make(), c.message);
}

TEST_F(CCSpriteTest, ImagesWithoutAFileGetTheirOwnTexture) {
    const auto red = [](unsigned, unsigned) { return Colour{255, 0, 0, 255}; };
    Ref<platform::Image> one = testing_support::makeImage(4, 2, red, true);
    Ref<platform::Image> two = testing_support::makeImage(2, 2, red, true);
    CCSprite* a = CCSprite::spriteWithCGImage(one);
    CCSprite* b = CCSprite::spriteWithCGImage(two);
    CCSprite* keyed = CCSprite::spriteWithCGImage(two, "two");
    // Images with no key each get a separate texture; a key registers the texture in the shared
    // cache under that key.
    EXPECT_NE(a->texture(), b->texture());
    EXPECT_EQ(CGSizeMake(4, 2), a->contentSize());
    EXPECT_EQ(keyed->texture(), CCTextureCache::sharedTextureCache()->textureForKey("two"));
}

TEST_F(CCSpriteTest, BatchOnlyAndSelfRenderOnlyOperationsAreRefusedInTheOtherMode) {
    // node() makes a sprite that draws itself, so the batch-only updateTransform is refused.
    CCSprite* self = CCSprite::node();
    EXPECT_ASSERTION(
        self->updateTransform(),
        "updateTransform is only valid when CCSprite is being renderd using an CCSpriteBatchNode");

    CCSpriteBatchNode* batch = CCSpriteBatchNode::batchNodeWithTexture(texture(8, 8));
    CCSprite* batched = CCSprite::spriteWithBatchNode(batch, CGRectMake(0, 0, 4, 4));
    EXPECT_ASSERTION(
        batched->setTexture(texture(4, 4)),
        "CCSprite: setTexture doesn't work when the sprite is rendered using a CCSpriteBatchNode");
    // A frame from a different texture than the batch's is refused with the setTexture message.
    EXPECT_ASSERTION(
        batched->setDisplayFrame(CCSpriteFrame::frameWithTexture(texture(4, 4), CGRectMake(0, 0, 1, 1))),
        "CCSprite: setTexture doesn't work when the sprite is rendered using a CCSpriteBatchNode");
    EXPECT_ASSERTION(
        batched->updateBlendFunc(),
        "CCSprite: updateBlendFunc doesn't work when the sprite is rendered using a CCSpriteBatchNode");
    EXPECT_ASSERTION(
        batched->draw(),
        "If CCSprite is being rendered by CCSpriteBatchNode, CCSprite#draw SHOULD NOT be called");
    EXPECT_ASSERTION(batched->setIsRelativeAnchorPoint(false),
                     "relativeTransformAnchor is invalid in CCSprite");
}

TEST_F(CCSpriteTest, ChildrenAreCheckedAndReordered) {
    CCSprite* parent = CCSprite::node();
    CCSprite* a = CCSprite::node();
    CCSprite* b = CCSprite::node();
    parent->addChild(a, 0);
    parent->addChild(b, 1);
    parent->reorderChild(a, 2);
    // Reordering a to z 2 puts b, at z 1, first among the children.
    EXPECT_EQ(b, parent->children()->objectAtIndex(0));
    EXPECT_ASSERTION(parent->addChild(nullptr, 0, 0), "Argument must be non-nil");
    EXPECT_ASSERTION(parent->reorderChild(nullptr, 0), "Child must be non-nil");
    // A sprite that was never added as a child cannot be reordered.
    EXPECT_ASSERTION(parent->reorderChild(CCSprite::node(), 0), "Child doesn't belong to Sprite");
}

TEST_F(CCSpriteTest, Describes) {
    CCSprite* sprite = CCSprite::spriteWithTexture(texture(8, 8), CGRectMake(1, 2, 3, 4));
    sprite->setTag(7);
    EXPECT_NE(std::string::npos,
              sprite->description().find("| Rect = (1.00,2.00,3.00,4.00) | tag = 7 | atlasIndex = -1>"))
        << sprite->description();
}

}  // namespace
}  // namespace nimbrel2d::test
