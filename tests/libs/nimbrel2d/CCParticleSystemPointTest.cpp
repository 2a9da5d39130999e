// The point emitter: its size and spin limits, the GLs it refuses, and its points drawn into a
// headless surface and read back, with the GL state left as the director expects.
#include <gtest/gtest.h>

#include <vector>

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCParticleSystemPoint.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "tests/libs/nimbrel2d/DrawStateFixture.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"

namespace nimbrel2d {
namespace {

using platform::Ref;
using testsupport::RGBA;

/// While it lives, the shared configuration answers these point capabilities; the GL's come back
/// after.
class PointCapabilities {
public:
    // Sets the claimed capabilities only in the body, because the three saved fields below are
    // initialised from the configuration before the body runs. They therefore hold the values in
    // place before this object existed.
    PointCapabilities(bool sprite, bool sizeArray, float maxSize) {
        configuration_->setSupportsPointSprite(sprite);
        configuration_->setSupportsPointSizeArray(sizeArray);
        configuration_->setMaxPointSize(maxSize);
    }
    // Writes back the values saved at construction, so a test that fails part-way still leaves the
    // shared configuration as it found it.
    ~PointCapabilities() {
        configuration_->setSupportsPointSprite(sprite_);
        configuration_->setSupportsPointSizeArray(sizeArray_);
        configuration_->setMaxPointSize(maxSize_);
    }
    // Copying is deleted: a copy's destructor would restore the same values a second time,
    // possibly after another PointCapabilities had changed them.
    PointCapabilities(const PointCapabilities&) = delete;
    PointCapabilities& operator=(const PointCapabilities&) = delete;

private:
    // Must stay declared first: the three fields after it read through it in their initialisers,
    // and members are initialised in declaration order.
    CCConfiguration* configuration_ = CCConfiguration::sharedConfiguration();
    bool sprite_ = configuration_->supportsPointSprite();
    bool sizeArray_ = configuration_->supportsPointSizeArray();
    float maxSize_ = configuration_->maxPointSize();
};

// Builds point emitters by hand, so each test controls exactly which particles exist. Draws them
// into the fixture's surface and reads pixels back.
class PointParticleTest : public test::DrawStateTest {
protected:
    /// An emitter of `count` still particles that live 10 s and emit nothing by themselves.
    static Ref<CCParticleSystemPoint> emitter(unsigned count = 10) {
        auto made = Ref<CCParticleSystemPoint>::adopt(new CCParticleSystemPoint);
        EXPECT_TRUE(made->initWithTotalParticles(count));
        // With a rate of 0, update() never adds particles, so the only particles are those added
        // through emit().
        made->setEmissionRate(0);
        made->setLife(10);
        // The end size equals the start size, so a particle keeps the size emit() gave it for its
        // whole life.
        made->setEndSize(kCCParticleStartSizeEqualToEndSize);
        return made;
    }
    /// One particle of this size and colour where the emitter's origin puts (x, y).
    static void emit(CCParticleSystemPoint* emitter, float x, float y, float size, ccColor4F colour) {
        // The source position, size and colour are set on the emitter before addParticle(), which
        // takes them as the new particle's starting values. Start and end colour are the same, so
        // the particle's colour never changes.
        emitter->setSourcePosition({x, y});
        emitter->setStartSize(size);
        emitter->setStartColor(colour);
        emitter->setEndColor(colour);
        emitter->addParticle();
    }
    /// 8 x 8, its top half opaque white and its bottom half clear: a point shows its colour above
    /// its centre only.
    static Ref<CCTexture2D> topHalfTexture() {
        // 8 pixels x 8 rows x 4 bytes gives 256 bytes, all zero (clear).
        std::vector<GLubyte> rgba(8 * 8 * 4, 0);
        // 8 pixels x 4 bytes x 4 rows gives the first 128 bytes: the top four rows become opaque
        // white.
        std::fill(rgba.begin(), rgba.begin() + 8 * 4 * 4, GLubyte(255));
        auto texture = Ref<CCTexture2D>::adopt(new CCTexture2D);
        EXPECT_TRUE(
            texture->initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, 8, 8, CGSizeMake(8, 8)));
        // Alias sampling keeps the white-to-clear edge sharp, so probes just above and below a
        // point's centre see one side or the other.
        texture->setAliasTexParameters();
        return texture;
    }
    // After any draw, the point-sprite and size-array states must be off again, the blend must be
    // back at CC_BLEND_SRC/CC_BLEND_DST, and no GL error may be pending.
    void expectPointStateOff() {
        expectDrawStateRestored();
        EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE_OES));
        EXPECT_FALSE(glIsEnabled(GL_POINT_SIZE_ARRAY_OES));
        EXPECT_EQ(blendFunction(), std::make_pair(GLint(CC_BLEND_SRC), GLint(CC_BLEND_DST)));
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }
    // Allows a difference of 2 per channel, which absorbs rounding, e.g. 0.5 written as 127 or
    // 128.
    static testing::AssertionResult near(RGBA actual, RGBA expected) {
        return testsupport::colourNear(actual, expected, 2);
    }

    // What a pixel reads where nothing was drawn.
    const RGBA black_{0, 0, 0, 255};
};

TEST_F(PointParticleTest, SizesStayWithinTheLimitAndSpinsAtZero) {
    using Setter = void (CCParticleSystemPoint::*)(float);
    const char* const size = "PointParticleSystem only supports 0 <= size <= 64";
    const char* const spin = "PointParticleSystem doesn't support spinning";
    const struct {
        const char* name;
        Setter set;
        float value;
        // A null refusal means the setter must accept the value without asserting.
        const char* refusal;  // nullptr: taken
    } cases[] = {
        {"start 0", &CCParticleSystemPoint::setStartSize, 0, nullptr},
        {"start 64", &CCParticleSystemPoint::setStartSize, 64, nullptr},
        {"start -1", &CCParticleSystemPoint::setStartSize, -1, size},
        {"start 64.5", &CCParticleSystemPoint::setStartSize, 64.5f, size},
        {"end -1 keeps the start size", &CCParticleSystemPoint::setEndSize, -1, nullptr},
        {"end 64", &CCParticleSystemPoint::setEndSize, 64, nullptr},
        {"end 65", &CCParticleSystemPoint::setEndSize, 65, size},
        {"end -0.5", &CCParticleSystemPoint::setEndSize, -0.5f, size},
        {"start spin 0", &CCParticleSystemPoint::setStartSpin, 0, nullptr},
        {"start spin 1", &CCParticleSystemPoint::setStartSpin, 1, spin},
        {"start spin spread", &CCParticleSystemPoint::setStartSpinVar, -3, spin},
        {"end spin 0", &CCParticleSystemPoint::setEndSpin, 0, nullptr},
        {"end spin 90", &CCParticleSystemPoint::setEndSpin, 90, spin},
        {"end spin spread", &CCParticleSystemPoint::setEndSpinVar, 0.5f, spin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh emitter for each case, so a value taken in one case cannot leak into the next.
        Ref<CCParticleSystemPoint> points = emitter();
        // Set through the base, as a list loader or any caller holding an emitter would.
        CCParticleSystem* asEmitter = points.get();
        // A start size of 10 gives a known value to compare against after a refused call. It also
        // shows that an in-range size is accepted through the base class.
        asEmitter->setStartSize(10);
        if (c.refusal) {
            EXPECT_ASSERTION((points.get()->*c.set)(c.value), c.refusal);
            // This holds for the end-size refusals too: refusing an end size must not touch the
            // start size.
            EXPECT_FLOAT_EQ(10, points->startSize()) << "a refused value changes nothing";
        } else {
            (points.get()->*c.set)(c.value);
        }
        // Every case ends with a start spin of 0: the "start spin 0" case sets 0, and every other
        // case either leaves the spin alone or is refused.
        EXPECT_FLOAT_EQ(0, points->startSpin()) << "no setter reaches another field";
    }
    Ref<CCParticleSystemPoint> points = emitter();
    // The size limit must also hold for a call made through a CCParticleSystem pointer.
    EXPECT_ASSERTION(static_cast<CCParticleSystem*>(points.get())->setStartSize(65), size);
}

TEST_F(PointParticleTest, AGLWithoutPointSpritesGetsNoEmitter) {
    // Each combination lacks at least one of the two point capabilities.
    const struct { bool sprite, sizeArray; } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sprites " << c.sprite << ", size array " << c.sizeArray);
        // A maximum point size of 255 is generous, so only the missing capability can cause the
        // refusal.
        PointCapabilities claims(c.sprite, c.sizeArray, 255);
        auto* made = new CCParticleSystemPoint;
        std::vector<std::string> logged;
        logged = testsupport::linesLoggedBy(
            [&] { EXPECT_EQ(nullptr, autoreleaseIfInitialised(made, made->initWithTotalParticles(10))); });
        // Exactly one line is logged, and it is the same whichever capability is missing.
        EXPECT_EQ(std::vector<std::string>{"nimbrel2d: Particle system: the GL has no point sprites"},
                  logged);
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }
}

TEST_F(PointParticleTest, EachParticleIsATexturedPointOfItsSizeAndColour) {
    Ref<CCParticleSystemPoint> points = emitter();
    points->setTexture(topHalfTexture());
    // The first point is 8 pixels wide, centred at (16, 16), so it spans x and y 12..19. Only rows
    // 16..19 take the texture's white top half.
    emit(points, 16, 16, 8, {1, 1, 0, 1});
    // The second point is 16 pixels wide, centred at (44, 40), so it spans x 36..51 and y 32..47.
    // It is coloured in rows 40..47.
    emit(points, 44, 40, 16, {0, 1, 1, 1});
    // The update writes the particles into the vertices that draw() uses.
    points->update(0.01f);
    ASSERT_EQ(2u, points->particleCount());
    // Vertex 1 belongs to the second particle and carries its size of 16.
    EXPECT_FLOAT_EQ(16, points->vertexAt(1).size);

    points->draw();
    expectPointStateOff();
    const testsupport::Pixels pixels = readPixels();
    const RGBA yellow{255, 255, 0, 255}, cyan{0, 255, 255, 255};
    const struct {
        int x, y;
        RGBA colour;
        const char* where;
    } probes[] = {
        {16, 18, yellow, "above the first centre"}, {12, 19, yellow, "its top-left corner"},
        {19, 19, yellow, "its top-right corner"},   {16, 14, black_, "below its centre: the clear half"},
        {16, 20, black_, "past its 8 pixels"},      {11, 18, black_, "left of it"},
        {44, 46, cyan, "above the second centre"},  {36, 47, cyan, "16 pixels wide"},
        {35, 47, black_, "left of the second"},     {44, 36, black_, "below the second centre"},
    };
    for (const auto& p : probes) EXPECT_TRUE(near(pixels.atGL(p.x, p.y), p.colour)) << p.where;
}

TEST_F(PointParticleTest, ABlendOfItsOwnIsSetForTheDrawOnly) {
    Ref<CCParticleSystemPoint> points = emitter();
    points->setTexture(topHalfTexture());
    points->setBlendAdditive(true);
    clear(0.5f, 0, 0);
    emit(points, 32, 32, 8, {0, 0, 0.5f, 1});
    points->update(0.01f);
    points->draw();
    expectPointStateOff();
    EXPECT_TRUE(near(readPixels().atGL(32, 34), {128, 0, 128, 255})) << "added to what was there";
}

// One emitter has a particle but no texture; the other has a texture but no particles. Neither may
// draw anything, and each must still leave the point state off.
TEST_F(PointParticleTest, NothingIsDrawnWithoutALiveParticleOrATexture) {
    Ref<CCParticleSystemPoint> untextured = emitter();
    emit(untextured, 32, 32, 16, {1, 1, 1, 1});
    untextured->update(0.01f);
    Ref<CCParticleSystemPoint> empty = emitter();
    empty->setTexture(topHalfTexture());
    for (CCParticleSystemPoint* points : {untextured.get(), empty.get()}) {
        points->draw();
        expectPointStateOff();
        EXPECT_TRUE(near(readPixels().atGL(32, 36), black_));
    }
}

TEST_F(PointParticleTest, NoPointIsDrawnLargerThanTheGLDraws) {
    // The GL is claimed to draw points of at most 6 pixels.
    PointCapabilities claims(true, true, 6);
    Ref<CCParticleSystemPoint> points = emitter();
    points->setTexture(topHalfTexture());
    emit(points, 32, 32, 40, {1, 1, 1, 1});
    points->update(0.01f);
    // The particle keeps its size of 40; only the vertex handed to the GL is capped at 6.
    EXPECT_FLOAT_EQ(40, points->particleAt(0).size);
    EXPECT_FLOAT_EQ(6, points->vertexAt(0).size);
    points->draw();
    const testsupport::Pixels pixels = readPixels();
    // A 6-pixel point centred at 32 covers rows 29..34, and its white half covers rows 32..34. Row
    // 36 lies inside a 40-pixel point, so it stays black only if the cap took effect.
    EXPECT_TRUE(near(pixels.atGL(32, 34), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixels.atGL(32, 36), black_));
}

TEST_F(PointParticleTest, ARaisedCapacityGetsPointsOfItsOwn) {
    Ref<CCParticleSystemPoint> points = emitter(2);
    // The capacity grows from 2 to 5 after initialisation.
    points->setTotalParticles(5);
    for (int i = 0; i < 5; ++i) emit(points, float(i), 0, 4, {1, 1, 1, 1});
    points->update(0.01f);
    ASSERT_EQ(5u, points->particleCount());
    // Vertex 4 exists and holds the fifth particle at x = 4, so the vertex storage grew with the
    // capacity.
    EXPECT_FLOAT_EQ(4, points->vertexAt(4).pos.x);
}

}  // namespace
}  // namespace nimbrel2d
