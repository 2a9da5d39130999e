// Particle emitters: the list loader (with an embedded image), emission, ageing, both modes, the
// position types, blend rules, and a fountain drawn through the director and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/CCParticleSystemQuad.h"
#include "libs/nimbrel2d/CCSpriteFrame.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "tests/libs/nimbrel2d/DirectorFixture.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/Expect.h"
#include "tests/support/GLFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d {
namespace {

using platform::Ref;
using platform::Value;
using testing_support::Bytes;
using testing_support::Colour;

// One frame at 60 frames per second.
constexpr ccTime kFrame = 1.0f / 60;

class ParticleTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        // Opens the director's view before any emitter is made.
        open();
        // A 6 x 3 opaque white PNG, written to a temporary file so the lists can name it as their
        // texture.
        white_ = folder_.write("white.png", testing_support::pngFile(
                                                6, 3,
                                                [](unsigned, unsigned) {
                                                    return Colour{255, 255, 255, 255};
                                                },
                                                false));
    }

    /// A still emitter of one colour: no spreads, no speed, lifetime 2 s, 100 particles, the white
    /// 6 x 3 picture as its texture; `changes` are set over it.
    Value::Dictionary list(std::initializer_list<Value::Dictionary::Entry> changes = {}) {
        // With 100 particles and a lifespan of 2, the emission rate comes out at 50 per second.
        // Blend values 1 and 771 are GL_ONE and GL_ONE_MINUS_SRC_ALPHA. A finish size of -1 keeps
        // the start size, and a duration of -1 emits forever. Only red and alpha are set, so
        // particles are opaque red.
        Value::Dictionary d{{"maxParticles", 100},
                            {"duration", -1},
                            {"particleLifespan", 2},
                            {"startParticleSize", 4},
                            {"finishParticleSize", -1},
                            {"startColorRed", 1},
                            {"startColorAlpha", 1},
                            {"finishColorRed", 1},
                            {"finishColorAlpha", 1},
                            {"blendFuncSource", 1},
                            {"blendFuncDestination", 771},
                            {"textureFileName", white_},
                            {"emitterType", 0}};
        // Each change replaces the key's default or adds a key the defaults lack.
        for (const auto& [key, value] : changes) d.set(key, value);
        return d;
    }
    CCParticleSystemQuad* emitter(const Value::Dictionary& d) {
        auto* made = new CCParticleSystemQuad;
        // Returns nullptr when the list is refused, which the refusal tests rely on.
        return autoreleaseIfInitialised(made, made->initWithDictionary(Value(d)));
    }
    // The middle of the quad's bottom-left and top-right corners, which is the particle's drawn
    // position even when the quad is turned.
    static CGPoint centreOf(const ccV2F_C4F_T2F_Quad& quad) {
        return {(quad.bl.vertices.x + quad.tr.vertices.x) / 2, (quad.bl.vertices.y + quad.tr.vertices.y) / 2};
    }

    testsupport::TempFolder folder_;
    std::string white_;
};

// Loading

TEST_F(ParticleTest, TheListSetsTheEmitterUp) {
    CCParticleSystemQuad* gravity = emitter(list({{"gravityx", 1.5},
                                                  {"gravityy", "-2"},
                                                  {"speed", 30},
                                                  {"sourcePositionx", 10},
                                                  {"sourcePositiony", 20},
                                                  {"sourcePositionVariancex", 3},
                                                  {"duration", "0.5"}}));
    ASSERT_TRUE(gravity);
    EXPECT_EQ(100u, gravity->totalParticles());
    // 100 particles / 2 s = 50 per second.
    EXPECT_FLOAT_EQ(50, gravity->emissionRate()) << "a capacity's worth per lifetime";
    EXPECT_FLOAT_EQ(0.5f, gravity->duration()) << "a string holding a number is read";
    EXPECT_EQ(CGPointMake(1.5f, -2), gravity->gravity());
    EXPECT_FLOAT_EQ(30, gravity->speed());
    EXPECT_FLOAT_EQ(0, gravity->radialAccel()) << "a missing key reads as 0";
    // The list's source position becomes the node's position, and the source position itself is
    // left at zero.
    EXPECT_EQ(CGPointMake(10, 20), gravity->position()) << "the source position places the node";
    EXPECT_EQ(CGPointZero, gravity->sourcePosition());
    // Only the x variance is given; the missing y reads as 0.
    EXPECT_EQ(CGPointMake(3, 0), gravity->posVar());
    EXPECT_EQ(6u, gravity->texture()->contentSizeInPixels().width);

    // Radius mode: the start radius comes from maxRadius and the end radius from minRadius.
    CCParticleSystemQuad* radius = emitter(list({{"emitterType", 1},
                                                 {"maxRadius", 40},
                                                 {"minRadius", -1},
                                                 {"rotatePerSecond", 90},
                                                 {"maxParticles", 7}}));
    ASSERT_TRUE(radius);
    EXPECT_FLOAT_EQ(40, radius->startRadius());
    EXPECT_FLOAT_EQ(-1, radius->endRadius());
    EXPECT_FLOAT_EQ(90, radius->rotatePerSecond());
    // 7 particles / 2 s = 3.5 per second.
    EXPECT_FLOAT_EQ(3.5f, radius->emissionRate());
    // Reading a property of the other mode asserts, in both directions.
    EXPECT_ASSERTION(radius->speed(), "Particle Mode should be Gravity");
    EXPECT_ASSERTION(gravity->setStartRadius(1), "Particle Mode should be Radius");
}

TEST_F(ParticleTest, ListsThatCannotMakeAnEmitterAreRefusedWithTheReason) {
    const struct {
        const char* name;
        Value::Dictionary list;
        const char* logged;
    } cases[] = {
        {"emitter type 2", list({{"emitterType", 2}}), "Invalid emitterType in config file"},
        {"negative capacity", list({{"maxParticles", -5}}), "nimbrel2d: Particles: invalid maxParticles -5"},
        {"too many for the indices", list({{"maxParticles", 16385}}),
         "nimbrel2d: Particle system: not enough memory"},
        {"no texture", list({{"textureFileName", "missing.png"}}),
         "CCParticleSystem: error loading the texture"},
        {"embedded, not Base64", list({{"textureFileName", "x.png"}, {"textureImageData", "***"}}),
         "CCParticleSystem: error decoding textureImageData"},
        {"embedded, not compressed", list({{"textureFileName", "x.png"}, {"textureImageData", "aGVsbG8="}}),
         "CCParticleSystem: error ungzipping textureImageData"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCParticleSystemQuad* made = nullptr;
        // The reason must appear among the logged lines; other lines may be logged around it.
        const auto logged = testsupport::linesLoggedBy([&] { made = emitter(c.list); });
        EXPECT_EQ(nullptr, made);
        EXPECT_NE(logged.end(), std::find(logged.begin(), logged.end(), c.logged))
            << testing::PrintToString(logged);
    }
    auto bare = Ref<CCParticleSystemQuad>::adopt(new CCParticleSystemQuad);
    // A plain init() is refused: an emitter needs a list or a capacity.
    EXPECT_ASSERTION((void)bare->init(), "CCParticleSystem: Init not supported.");
}

TEST_F(ParticleTest, AListFileBuildsAnEmitterOfTheClassAsked) {
    const std::string path = (folder_.path() / "Fountain.plist").string();
    // The default list, written as an XML property list, is what particleWithFile reads back.
    ASSERT_TRUE(platform::PropertyList::writeFile(Value(list()), path, platform::PropertyList::Format::Xml));
    CCParticleSystemQuad* quad = CCParticleSystemQuad::particleWithFile(path);
    ASSERT_TRUE(quad);
    EXPECT_EQ(100u, quad->totalParticles());
    const auto logged = testsupport::linesLoggedBy(
        [&] { EXPECT_EQ(nullptr, CCParticleSystemQuad::particleWithFile(path + ".missing")); });
    // A missing file yields nullptr and exactly this one log line.
    EXPECT_EQ(std::vector<std::string>{"Particles: file not found"}, logged);
}

TEST_F(ParticleTest, AnEmbeddedImageIsDecodedAndCachedUnderTheListsName) {
    const Bytes png = testing_support::pngFile(
        5, 2,
        [](unsigned, unsigned) {
            return Colour{0, 0, 255, 255};
        },
        false);
    const struct {
        const char* name;
        Bytes stream;
    } cases[] = {
        {"gzip", testing_support::deflateStream(png, 15 + 16)},
        {"zlib", testing_support::deflateStream(png, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = std::string("embedded-") + c.name + ".png";
        CCParticleSystemQuad* made = emitter(
            list({{"textureFileName", key}, {"textureImageData", testing_support::base64Encode(c.stream)}}));
        ASSERT_TRUE(made);
        ASSERT_TRUE(made->texture());
        EXPECT_EQ(CGSizeMake(5, 2), made->texture()->contentSizeInPixels());
        // Asking the cache for the list's texture name returns the decoded texture, so it was
        // cached under that name.
        EXPECT_EQ(made->texture(), CCTextureCache::sharedTextureCache()->addImage(key));
        // An opaque PNG is not premultiplied, so the list's (ONE, ONE_MINUS_SRC_ALPHA) takes the alpha.
        EXPECT_EQ((ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}), made->blendFunc());
    }
}

// Emission and ageing

TEST_F(ParticleTest, EmissionFollowsTheRateAndStopsAfterTheDuration) {
    // At 50 per second, one particle is due every 0.02 s. After one frame (0.0167 s) none is due;
    // after two frames (0.0333 s) one is.
    CCParticleSystemQuad* fountain = emitter(list({{"duration", 0.5}}));
    fountain->update(kFrame);
    EXPECT_EQ(0u, fountain->particleCount()) << "1/60 s does not exceed 1/50 s";
    fountain->update(kFrame);
    EXPECT_EQ(1u, fountain->particleCount());
    while (fountain->active()) fountain->update(kFrame);
    EXPECT_FLOAT_EQ(0.5f, fountain->elapsed()) << "a stop sets the time to the duration";
    // 0.5 s x 50 per second gives about 25 particles.
    EXPECT_NEAR(25, fountain->particleCount(), 1);
    const unsigned afterStop = fountain->particleCount();
    fountain->update(kFrame);
    EXPECT_EQ(afterStop, fountain->particleCount()) << "stopped, the particles live on";
    // 130 frames is about 2.17 s, longer than the 2-second lifespan, so every particle has died.
    for (int frame = 0; frame < 130; ++frame) fountain->update(kFrame);
    EXPECT_EQ(0u, fountain->particleCount());

    // A reset restarts emission with the same timing: again one particle after two frames.
    fountain->resetSystem();
    EXPECT_TRUE(fountain->active());
    fountain->update(kFrame);
    fountain->update(kFrame);
    EXPECT_EQ(1u, fountain->particleCount());
}

TEST_F(ParticleTest, AForeverEmitterSettlesAtItsCapacityAndBurstsWhenRoomIsFreed) {
    CCParticleSystemQuad* fountain = emitter(list());
    // 2.5 s at 50 per second with a 2-second lifespan settles at about 100, the capacity.
    for (int frame = 0; frame < 150; ++frame) fountain->update(kFrame);
    EXPECT_TRUE(fountain->active());
    EXPECT_NEAR(100, fountain->particleCount(), 2);

    // A capacity raised later gets room of its own.
    fountain->setTotalParticles(300);
    // 600 per second for one second would far exceed 300, so the count is held at the new
    // capacity.
    fountain->setEmissionRate(600);
    for (int frame = 0; frame < 60; ++frame) fountain->update(kFrame);
    EXPECT_GT(fountain->particleCount(), 290u) << "older particles die as new ones come";
}

TEST_F(ParticleTest, ADeadParticleTakesTheLastOneWhichMovesInTheSamePass) {
    CCParticleSystemQuad* emitterOfFive = emitter(list({{"particleLifespan", 10}}));
    emitterOfFive->setEmissionRate(0);
    for (float size : {1, 2, 3, 4, 5}) {
        // Only the third particle (size 3) gets a life short enough to die in the coming update.
        emitterOfFive->setLife(size == 3 ? 0.01f : 10);
        emitterOfFive->setStartSize(size);
        emitterOfFive->addParticle();
    }
    emitterOfFive->update(0.5f);
    ASSERT_EQ(4u, emitterOfFive->particleCount());
    std::vector<float> sizes;
    for (unsigned i = 0; i < 4; ++i) sizes.push_back(emitterOfFive->particleAt(i).size);
    // Particle 3 dies, and the last particle (size 5) is moved into its slot, giving 1, 2, 5, 4.
    EXPECT_EQ((std::vector<float>{1, 2, 5, 4}), sizes);
    // 10 - 0.5 = 9.5: the moved particle was still aged by the update that moved it.
    EXPECT_FLOAT_EQ(9.5f, emitterOfFive->particleAt(2).timeToLive) << "aged in the pass that moved it";
    EXPECT_EQ(CGPointMake(0, 0), centreOf(emitterOfFive->quadAt(2)));
    // The quad in slot 2 is centred at the origin with a half-width of 2.5, matching size 5.
    EXPECT_FLOAT_EQ(5, emitterOfFive->quadAt(2).tr.vertices.x * 2) << "quad 2 now draws the moved particle";
}

TEST_F(ParticleTest, AnEmitterWithAutoRemovalLeavesWhenItsLastParticleDies) {
    CCScene* stage = CCScene::node();
    CCParticleSystemQuad* burst = emitter(list({{"duration", 0.05}, {"particleLifespan", 0.2}}));
    burst->setAutoRemoveOnFinish(true);
    // Holds the burst so it can still be inspected after it removes itself from the stage.
    Ref<CCParticleSystemQuad> keep(burst);
    stage->addChild(burst);
    CCParticleSystemQuad* idle = emitter(list({{"duration", 0.05}, {"particleLifespan", 0.2}}));
    idle->setAutoRemoveOnFinish(true);
    // A rate of 0 means this emitter never makes a particle.
    idle->setEmissionRate(0);
    stage->addChild(idle);
    director()->runWithScene(stage);
    // Five frames in, the burst is still on stage and has particles.
    runFrames(5);
    EXPECT_EQ(stage, burst->parent());
    EXPECT_GT(burst->particleCount(), 0u);
    runFrames(30);
    // After 30 more frames the burst has stopped emitting, its last particle has died, and it has
    // left the stage.
    EXPECT_EQ(nullptr, burst->parent());
    EXPECT_EQ(0u, burst->particleCount());
    EXPECT_EQ(stage, idle->parent()) << "one that never had a particle stays";
}

// Motion

TEST_F(ParticleTest, BothModesMoveTheirParticles) {
    const struct {
        const char* name;
        Value::Dictionary list;
        CGPoint afterOneSecond;
        float size;
    } cases[] = {
        // dir += gravity * dt, then pos += dir * dt: (10, -5) * 0.5 and again (10, -10) * 0.5.
        {"gravity", list({{"speed", 10}, {"gravityy", -10}, {"finishParticleSize", 8}}), {10, -7.5f}, 6},
        // The angle turns by 90 degrees; pos = -(cos, sin) * radius.
        {"radius",
         list({{"emitterType", 1},
               {"maxRadius", 10},
               {"minRadius", 30},
               {"rotatePerSecond", 90},
               {"angle", 0},
               {"startParticleSize", 4}}),
         {0, -20},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCParticleSystemQuad* made = emitter(c.list);
        // A rate of 0 leaves only the one particle added by hand.
        made->setEmissionRate(0);
        made->addParticle();
        // Two steps of 0.5 s; the gravity case's expected point depends on this split.
        made->update(0.5f);
        made->update(0.5f);
        EXPECT_NEAR(c.afterOneSecond.x, made->particleAt(0).pos.x, 1e-3);
        EXPECT_NEAR(c.afterOneSecond.y, made->particleAt(0).pos.y, 1e-3);
        EXPECT_FLOAT_EQ(c.size, made->particleAt(0).size);
    }
}

TEST_F(ParticleTest, PositionTypesDecideWhatAParticleFollows) {
    const struct {
        int type;
        bool moveParent;
        float drawnX;  // in the emitter's space, after a move of 10 to the right
    } cases[] = {
        {kCCPositionTypeFree, false, -10},     {kCCPositionTypeFree, true, -10},
        {kCCPositionTypeRelative, false, -10}, {kCCPositionTypeRelative, true, 0},
        {kCCPositionTypeGrouped, false, 0},    {kCCPositionTypeGrouped, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << (c.moveParent ? " parent moved" : " emitter moved"));
        CCNode* parent = CCNode::node();
        CCParticleSystemQuad* made = emitter(list());
        parent->addChild(made);
        made->setPositionType(c.type);
        made->setEmissionRate(0);
        made->addParticle();
        // Either the parent or the emitter itself is moved 10 to the right after the particle is
        // added.
        CCNode* moved = c.moveParent ? parent : static_cast<CCNode*>(made);
        moved->setPosition({moved->position().x + 10, moved->position().y});
        made->update(kFrame);
        EXPECT_FLOAT_EQ(c.drawnX, centreOf(made->quadAt(0)).x);
    }
}

TEST_F(ParticleTest, QuadsTurnWithTheirParticle) {
    CCParticleSystemQuad* made = emitter(list({{"startParticleSize", 4}}));
    made->setEmissionRate(0);
    // The start and end spin are equal, so the quad is at 90 degrees from the first update.
    made->setStartSpin(90);
    made->setEndSpin(90);
    made->addParticle();
    made->update(kFrame);
    // A quarter turn clockwise: the bottom-left corner goes to the top left.
    const ccV2F_C4F_T2F_Quad& quad = made->quadAt(0);
    // Size 4 puts the corners at +-2. The bottom-left corner (-2, -2) turns to (-2, 2), and the
    // top-right corner (2, 2) turns to (2, -2).
    EXPECT_NEAR(-2, quad.bl.vertices.x, 1e-5);
    EXPECT_NEAR(2, quad.bl.vertices.y, 1e-5);
    EXPECT_NEAR(2, quad.tr.vertices.x, 1e-5);
    EXPECT_NEAR(-2, quad.tr.vertices.y, 1e-5);
}

// Texture and blend

TEST_F(ParticleTest, QuadsAreMappedOverThePictureNotTheWholeTexture) {
    CCParticleSystemQuad* made = emitter(list());
    // The 6 x 3 picture lives in an 8 x 4 texture.
    ASSERT_EQ(8u, made->texture()->pixelsWide());
    // Quad 99 is the last of the 100, so every quad is mapped, not only those of live particles.
    const ccV2F_C4F_T2F_Quad& quad = made->quadAt(99);
    // u = 6/8 and v = 3/4. The bottom-left corner takes v = 0.75 and the top-left takes 0, so the
    // picture's top is at v = 0.
    EXPECT_FLOAT_EQ(0.75f, quad.tr.texCoords.u);
    EXPECT_FLOAT_EQ(0.75f, quad.bl.texCoords.v);
    EXPECT_FLOAT_EQ(0, quad.tl.texCoords.v);

    auto* bare = new CCParticleSystemQuad;
    Ref<CCParticleSystemQuad> keep = Ref<CCParticleSystemQuad>::adopt(bare);
    // The capacity is set with no texture, so the quads have no mapping until setTexture().
    ASSERT_TRUE(bare->initWithTotalParticles(3));
    EXPECT_FLOAT_EQ(0, bare->quadAt(2).tr.texCoords.u) << "nothing is mapped before there is a texture";
    bare->setTexture(made->texture());
    // Setting the texture later maps the existing quads.
    EXPECT_FLOAT_EQ(0.75f, bare->quadAt(2).tr.texCoords.u);
}

TEST_F(ParticleTest, AFrameGivesItsWholeTextureAndMayNotBeTrimmed) {
    CCTexture2D* white = emitter(list())->texture();
    auto bare = Ref<CCParticleSystemQuad>::adopt(new CCParticleSystemQuad);
    ASSERT_TRUE(bare->initWithTotalParticles(1));
    // A 2 x 2 frame with no offset is accepted; only its texture is taken.
    bare->setDisplayFrame(CCSpriteFrame::frameWithTexture(white, CGRectMake(0, 0, 2, 2)));
    EXPECT_EQ(white, bare->texture());
    EXPECT_FLOAT_EQ(0.75f, bare->quadAt(0).tr.texCoords.u) << "the frame's rectangle is not applied";
    // A frame with an offset is refused with an assertion.
    EXPECT_ASSERTION(bare->setDisplayFrame(CCSpriteFrame::frameWithTexture(white, CGRectMake(0, 0, 2, 2),
                                                                           false, {1, 0}, CGSizeMake(4, 2))),
                     "QuadParticle only supports SpriteFrames with no offsets");
}

TEST_F(ParticleTest, BlendRulesFollowTheTexturesAlpha) {
    CCTexture2D* straight = emitter(list())->texture();
    ASSERT_FALSE(straight->hasPremultipliedAlpha());
    // normal is the default (ONE, ONE_MINUS_SRC_ALPHA); alpha is what a straight-alpha texture
    // turns it into.
    const ccBlendFunc normal{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, additive{GL_SRC_ALPHA, GL_ONE},
        alpha{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, other{GL_ONE, GL_ONE};
    const struct {
        const char* name;
        ccBlendFunc before;
        bool withTexture;
        ccBlendFunc afterTexture;
        bool additive;
        ccBlendFunc afterAdditive;
    } cases[] = {
        {"default, straight texture", normal, true, alpha, false, alpha},
        {"another blend is left alone", other, true, other, false, alpha},
        {"no texture", normal, false, normal, false, normal},
        {"additive", normal, true, alpha, true, additive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bare = Ref<CCParticleSystemQuad>::adopt(new CCParticleSystemQuad);
        ASSERT_TRUE(bare->initWithTotalParticles(1));
        bare->setBlendFunc(c.before);
        if (c.withTexture) bare->setTexture(straight);
        EXPECT_EQ(c.afterTexture, bare->blendFunc());
        bare->setBlendAdditive(c.additive);
        EXPECT_EQ(c.afterAdditive, bare->blendFunc());
        EXPECT_EQ(c.additive, bare->blendAdditive());
    }
}

// Drawing

TEST_F(ParticleTest, AFountainIsDrawnAboveItsEmitter) {
    CCScene* stage = CCScene::node();
    // Red squares of 4 points rising at 20 points per second from the middle of the bottom half.
    CCParticleSystemQuad* fountain = emitter(list({{"speed", 20},
                                                   {"angle", 90},
                                                   {"sourcePositionx", kWidth / 2},
                                                   {"sourcePositiony", 10},
                                                   {"blendFuncSource", 770}}));
    stage->addChild(fountain);
    director()->runWithScene(stage);
    // 60 frames lets the rising column fill the probed rows above y = 10.
    runFrames(60);
    // The director drew into the view's default framebuffer, so that framebuffer is bound before
    // reading pixels back.
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, view->renderer()->defaultFrameBuffer());
    const testsupport::Pixels pixels = testsupport::readFramebuffer(kWidth, kHeight);
    const testsupport::RGBA red{255, 0, 0, 255}, black{0, 0, 0, 255};
    // Rows 12, 20 and 26 lie on the column above the emitter at y = 10.
    for (int y : {12, 20, 26}) EXPECT_TRUE(testsupport::colourNear(pixels.atGL(kWidth / 2, y), red, 2)) << y;
    EXPECT_TRUE(testsupport::colourNear(pixels.atGL(kWidth / 2, 4), black)) << "nothing below the emitter";
    EXPECT_TRUE(testsupport::colourNear(pixels.atGL(8, 20), black)) << "nothing beside the column";
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

}  // namespace
}  // namespace nimbrel2d
