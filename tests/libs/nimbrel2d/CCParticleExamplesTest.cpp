// The ready-made point emitters: each one's settings on a known window, its blend by the image's
// alpha, the explosion's burst on the director's clock, and what happens without "fire.png".
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "libs/nimbrel2d/CCParticleExamples.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "tests/libs/nimbrel2d/DirectorFixture.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedBundlePath.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d {
namespace {

using testing_support::Colour;

class ParticlePresetTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        open();
    }
    /// Puts a white "fire.png" in the bundle: with alpha (so loaded premultiplied) or opaque.
    void shipFire(bool withAlpha) {
        folder_.write("fire.png", testing_support::pngFile(
                                      8, 8,
                                      [](unsigned, unsigned) {
                                          return Colour{255, 255, 255, 255};
                                      },
                                      withAlpha));
        CCTextureCache::sharedTextureCache()->removeTextureForKey("fire.png");
    }
    testsupport::Pixels drawnFrame() {
        // Binds the view's default framebuffer so that the read takes the frame the director has
        // drawn.
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, view->renderer()->defaultFrameBuffer());
        return testsupport::readFramebuffer(kWidth, kHeight);
    }

    testsupport::TempFolder folder_;
    // Declared after folder_ because it needs folder_'s path, so it is destroyed first.
    testsupport::ScopedBundlePath bundle_{folder_.path().string()};
};

TEST_F(ParticlePresetTest, EachPresetTakesItsRowOnTheWindowAsItIs) {
    shipFire(true);
    // The window is 64 x 48 points.
    const struct {
        const char* name;
        std::function<CCParticlePresetSystem*()> make;
        unsigned count;
        float duration, rate;
        CGPoint gravity, position, posVar;
        bool additive;
        ccColor4F start, end;
    } cases[] = {
        {"fireworks",
         CCParticleFireworks::node,
         1500,
         -1,
         1500 / 3.5f,
         {0, -90},
         {32, 24},
         {0, 0},
         false,
         {0.5f, 0.5f, 0.5f, 1},
         {0.1f, 0.1f, 0.1f, 0.2f}},
        {"rain",
         CCParticleRain::node,
         1000,
         -1,
         20,
         {10, -10},
         {32, 48},
         {32, 0},
         false,
         {0.7f, 0.8f, 1, 1},
         {0.7f, 0.8f, 1, 0.5f}},
        {"snow",
         CCParticleSnow::node,
         700,
         -1,
         10,
         {0, -1},
         {32, 58},
         {32, 0},
         false,
         {1, 1, 1, 1},
         {1, 1, 1, 0}},
        {"smoke",
         CCParticleSmoke::node,
         200,
         -1,
         50,
         {0, 0},
         {32, 0},
         {20, 0},
         false,
         {0.8f, 0.8f, 0.8f, 1},
         {0, 0, 0, 1}},
        {"explosion",
         CCParticleExplosion::node,
         700,
         0.1f,
         7000,
         {0, 0},
         {32, 24},
         {0, 0},
         false,
         {0.7f, 0.1f, 0.2f, 1},
         {0.5f, 0.5f, 0.5f, 0}},
        {"spiral",
         CCParticleSpiral::node,
         500,
         -1,
         500 / 12.0f,
         {0, 0},
         {32, 24},
         {0, 0},
         false,
         {0.5f, 0.5f, 0.5f, 1},
         {0.5f, 0.5f, 0.5f, 1}},
        {"meteor",
         CCParticleMeteor::node,
         150,
         -1,
         75,
         {-200, 200},
         {32, 24},
         {0, 0},
         true,
         {0.2f, 0.4f, 0.7f, 1},
         {0, 0, 0, 1}},
        {"flower",
         CCParticleFlower::node,
         250,
         -1,
         62.5f,
         {0, 0},
         {32, 24},
         {0, 0},
         true,
         {0.5f, 0.5f, 0.5f, 1},
         {0, 0, 0, 1}},
        {"galaxy",
         CCParticleGalaxy::node,
         200,
         -1,
         50,
         {0, 0},
         {32, 24},
         {0, 0},
         true,
         {0.12f, 0.25f, 0.76f, 1},
         {0, 0, 0, 1}},
        {"sun",
         CCParticleSun::node,
         350,
         -1,
         350,
         {0, 0},
         {32, 24},
         {0, 0},
         true,
         {0.76f, 0.25f, 0.12f, 1},
         {0, 0, 0, 1}},
        {"fire",
         CCParticleFire::node,
         250,
         -1,
         250 / 3.0f,
         {0, 0},
         {32, 60},
         {40, 20},
         true,
         {0.76f, 0.25f, 0.12f, 1},
         {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCParticlePresetSystem* made = c.make();
        ASSERT_TRUE(made);
        EXPECT_EQ(c.count, made->totalParticles());
        EXPECT_FLOAT_EQ(c.duration, made->duration());
        EXPECT_FLOAT_EQ(c.rate, made->emissionRate());
        EXPECT_EQ(kCCParticleModeGravity, made->emitterMode());
        EXPECT_EQ(c.gravity, made->gravity());
        EXPECT_EQ(c.position, made->position());
        EXPECT_EQ(c.posVar, made->posVar());
        EXPECT_EQ(c.start, made->startColor());
        EXPECT_EQ(c.end, made->endColor());
        // Every preset is checked for an end size equal to its start size.
        EXPECT_FLOAT_EQ(kCCParticleStartSizeEqualToEndSize, made->endSize());
        EXPECT_EQ(kCCPositionTypeFree, made->positionType());
        // addImage returns the cached texture, so the same pointer shows that the preset loaded
        // "fire.png".
        EXPECT_EQ(CCTextureCache::sharedTextureCache()->addImage("fire.png"), made->texture());
        // Additive presets always use (SRC_ALPHA, ONE). The others use (ONE, ONE_MINUS_SRC_ALPHA)
        // because the image with alpha is premultiplied.
        const ccBlendFunc expected =
            c.additive ? ccBlendFunc{GL_SRC_ALPHA, GL_ONE} : ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        EXPECT_EQ(expected, made->blendFunc()) << "the image is premultiplied";
    }
}

TEST_F(ParticlePresetTest, TheirPlainBlendFollowsTheImagesAlpha) {
    const struct {
        bool withAlpha;
        ccBlendFunc plain;
    } cases[] = {{true, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}}, {false, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withAlpha ? "with alpha" : "opaque");
        shipFire(c.withAlpha);
        // An opaque image gives the smoke (SRC_ALPHA, ONE_MINUS_SRC_ALPHA), while the additive sun
        // keeps its blend.
        EXPECT_EQ(c.plain, CCParticleSmoke::node()->blendFunc());
        EXPECT_EQ((ccBlendFunc{GL_SRC_ALPHA, GL_ONE}), CCParticleSun::node()->blendFunc())
            << "additive whatever the image";
    }
}

TEST_F(ParticlePresetTest, ACapacityOfItsOwnSetsTheRatesThatFollowIt) {
    shipFire(true);
    auto* sun = new CCParticleSun;
    ASSERT_TRUE(autoreleaseIfInitialised(sun, sun->initWithTotalParticles(100)));
    EXPECT_EQ(100u, sun->totalParticles());
    // For the sun the rate equals the capacity: 100 particles give 100 a second.
    EXPECT_FLOAT_EQ(100, sun->emissionRate());
    auto* explosion = new CCParticleExplosion;
    ASSERT_TRUE(autoreleaseIfInitialised(explosion, explosion->initWithTotalParticles(50)));
    // The explosion's rate is capacity over its 0.1 s duration: 50 / 0.1 = 500.
    EXPECT_FLOAT_EQ(500, explosion->emissionRate());
    auto* rain = new CCParticleRain;
    ASSERT_TRUE(autoreleaseIfInitialised(rain, rain->initWithTotalParticles(50)));
    EXPECT_FLOAT_EQ(20, rain->emissionRate()) << "a fixed rate stays";
}

TEST_F(ParticlePresetTest, TheExplosionFillsItsSlotsInItsTenthOfASecondAndStops) {
    shipFire(true);
    CCScene* stage = CCScene::node();
    CCParticleExplosion* explosion = CCParticleExplosion::node();
    stage->addChild(explosion);
    director()->runWithScene(stage);
    // The director's first frame has no time; then each is 1/60 s, so six make the 0.1 s.
    unsigned last = 0, afterSixFrames = 0;
    int frames = 0;
    // Each loop step is one frame. The count must never fall, and the ASSERT bounds the loop in
    // case emission never stops.
    while (explosion->active()) {
        runFrames(1);
        EXPECT_GE(explosion->particleCount(), last);
        last = explosion->particleCount();
        // The seventh frame is the one after six timed frames, so 0.1 s has passed by then.
        if (++frames == 7) afterSixFrames = last;
        ASSERT_LE(frames, 8) << "the stop comes in the frame that passes the 0.1 s";
    }
    // 7000 × 0.1 = 700, and the check allows one particle fewer.
    EXPECT_GE(afterSixFrames, 699u) << "7000 a second (one may wait for the rounding of the sum)";
    EXPECT_EQ(700u, explosion->particleCount()) << "full when it stops";
    runFor(2.5);
    EXPECT_EQ(700u, explosion->particleCount()) << "none dies before 3 s, none is added";
    EXPECT_FALSE(explosion->active());
    runFor(5);
    EXPECT_EQ(0u, explosion->particleCount()) << "all gone by 7 s";
}

TEST_F(ParticlePresetTest, APresetIsDrawnWhereTheWindowsMiddleIs) {
    shipFire(true);
    CCScene* stage = CCScene::node();
    stage->addChild(CCParticleSun::node());
    director()->runWithScene(stage);
    runFrames(30);
    // The sun sits at the window's middle, so the centre pixel turns strongly red while the corner
    // stays black.
    const testsupport::RGBA centre = drawnFrame().atGL(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 100) << centre;
    EXPECT_TRUE(testsupport::colourNear(drawnFrame().atGL(1, 1), {0, 0, 0, 255}));
    // Drawing leaves point sprites disabled and raises no GL error.
    EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE_OES));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(ParticlePresetTest, WithoutItsImageAPresetIsMadeButDrawsNothing) {
    // No image has been placed in this test's empty bundle folder.
    CCParticleFire* fire = nullptr;
    const auto logged = testsupport::linesLoggedBy([&] { fire = CCParticleFire::node(); });
    ASSERT_TRUE(fire);
    EXPECT_EQ(std::vector<std::string>{"nimbrel2d: Particle system: no image fire.png; nothing is drawn"},
              logged);
    EXPECT_EQ(nullptr, fire->texture());
    CCScene* stage = CCScene::node();
    // Moved to the middle because the fire's default position is above the top edge.
    fire->setPosition({kWidth / 2, kHeight / 2});
    stage->addChild(fire);
    director()->runWithScene(stage);
    runFrames(30);
    // Particles are still simulated without the texture, yet the pixel near the centre stays
    // black.
    EXPECT_GT(fire->particleCount(), 0u);
    EXPECT_TRUE(testsupport::colourNear(drawnFrame().atGL(kWidth / 2, kHeight / 2 + 4), {0, 0, 0, 255}));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

}  // namespace
}  // namespace nimbrel2d
