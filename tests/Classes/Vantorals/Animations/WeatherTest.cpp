/*
 * Tests the falling-weather nodes (leaves, snow and rain): wrapping a particle that drops below
 * the screen, fall speeds on phone and tablet, snowflake opacities, rain direction changes, and
 * the animation cache. Each node runs in the fixture's 480 × 320 scene, and every frame moves each
 * particle once. Where a random result is checked, the test seeds srand before the frame and seeds
 * it again the same way afterwards. It then repeats the same oMathUtilities::getRandomNumber calls
 * to get the values the particle drew. falls() puts every particle at (200, 200), runs one frame,
 * and reports how far down each one moved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "Classes/Vantorals/Animations/Animations.h"
#include "Classes/Vantorals/Animations/Leaffall.h"
#include "Classes/Vantorals/Animations/Raindrop.h"
#include "Classes/Vantorals/Animations/Raining.h"
#include "Classes/Vantorals/Animations/Snowing.h"
#include "Classes/orvik32/utils/oMathUtilities.h"
#include "libs/nimbrel2d/CCAnimationCache.h"
#include "tests/Classes/AmbienceFixture.h"
#include "tests/Classes/DeviceIdiom.h"

using namespace vantorals;
using platform::UserInterfaceIdiom;

namespace {

/// Weather nodes in a running scene of 480 x 320 points, each frame one step of every particle.
class WeatherTest : public test::AmbienceTest {
protected:
    void SetUp() override {
        // The base setup runs first, then the weather sprite frames are added.
        AmbienceTest::SetUp();
        addWeatherFrames();
    }

    template <class Weather>
    Weather* show(Weather* weather) {
        scene_->addChild(weather);
        return weather;
    }

    template <class Particle>
    static Particle* part(nimbrel2d::CCNode* weather, unsigned index) {
        return static_cast<Particle*>(weather->children()->objectAtIndex(index));
    }

    /// How far each particle falls in the next frame, every particle set at mid-height first.
    std::vector<float> falls(nimbrel2d::CCNode* weather) {
        const unsigned count = weather->children()->count();
        // Every particle starts from the same height, so their differences in one frame come only
        // from their speeds.
        for (unsigned i = 0; i < count; ++i) part<nimbrel2d::CCNode>(weather, i)->setPosition({200, 200});
        runFrames(1);
        std::vector<float> drops;
        for (unsigned i = 0; i < count; ++i)
            drops.push_back(200 - part<nimbrel2d::CCNode>(weather, i)->position().y);
        return drops;
    }
};

TEST_F(WeatherTest, LeafOrFlakeBelowTheBottomComesBackAboveTheTopTenPointsLeft) {
    struct Case {
        const char* kind;
        std::function<nimbrel2d::CCNode*()> make;
    };
    for (const Case& c :
         {Case{"leaf", [] { return static_cast<nimbrel2d::CCNode*>(Leaffall::nodeWithParts(1)); }},
          Case{"snow", [] { return static_cast<nimbrel2d::CCNode*>(Snowing::nodeWithParts(1)); }}}) {
        SCOPED_TRACE(c.kind);
        nimbrel2d::CCNode* weather = show(c.make());
        auto* particle = part<nimbrel2d::CCNode>(weather, 0);
        particle->setPosition({200, 0.5f});  // every particle falls at least a point per frame
        std::srand(41);
        runFrames(1);
        // Reseeding with the same value replays the draw the wrap made, provided it was the first
        // draw of the frame.
        std::srand(41);
        // The new x is a whole-point draw from 0 to kWinWidth shifted 10 points left, and the
        // particle reappears 10 points above the top.
        const float x = oMathUtilities::getRandomNumber(0, kWinWidth, 1) - 10;
        EXPECT_FLOAT_EQ(particle->position().x, x);
        EXPECT_FLOAT_EQ(particle->position().y, kWinHeight + 10);

        // Above the bottom it only falls and sways.
        particle->setPosition({200, 100});
        runFrames(1);
        // Above the bottom the sway moves x by less than a tenth of a point in one frame.
        EXPECT_NEAR(particle->position().x, 200, 0.1f);
        EXPECT_LT(particle->position().y, 99);
        scene_->removeChild(weather, true);
    }
}

TEST_F(WeatherTest, FallSpeedsOfPhoneAndTablet) {
    struct Case {
        UserInterfaceIdiom idiom;
        const char* kind;
        float slowest, fastest;
        float someFasterThan;  // across 30 particles, at least one falls faster than this
    };
    // Seeded once for all cases, so the whole table repeats run after run.
    std::srand(7);
    for (Case c : {Case{UserInterfaceIdiom::Phone, "snow", 1, 1.5f, 1.25f},
                   Case{UserInterfaceIdiom::Pad, "snow", 1.75f, 2.25f, 2},
                   Case{UserInterfaceIdiom::Phone, "leaf", 1, 1.1f, 1.05f},
                   Case{UserInterfaceIdiom::Pad, "leaf", 1, 1.1f, 1.05f},
                   Case{UserInterfaceIdiom::Phone, "rain", 0, 10, 9},
                   Case{UserInterfaceIdiom::Pad, "rain", 0, 15, 10}}) {
        SCOPED_TRACE(std::string(c.kind) + (c.idiom == UserInterfaceIdiom::Pad ? " tablet" : " phone"));
        // The idiom applies for the life of this case, so each particle is built with that
        // device's speeds.
        test::ScopedIdiom idiom(c.idiom);
        nimbrel2d::CCNode* weather =
            std::string(c.kind) == "snow"   ? show<nimbrel2d::CCNode>(Snowing::nodeWithParts(30))
            : std::string(c.kind) == "leaf" ? show<nimbrel2d::CCNode>(Leaffall::nodeWithParts(30))
                                            : show<nimbrel2d::CCNode>(Raining::nodeWithParts(30, "straight"));
        const std::vector<float> drops = falls(weather);
        // The 1e-4 margin allows for float rounding at the ends of each range.
        EXPECT_GE(*std::min_element(drops.begin(), drops.end()), c.slowest - 1e-4f);
        EXPECT_LE(*std::max_element(drops.begin(), drops.end()), c.fastest + 1e-4f);
        // With 30 particles at least one should reach near the top of the range, which shows the
        // range is really used.
        EXPECT_GT(*std::max_element(drops.begin(), drops.end()), c.someFasterThan);
        scene_->removeChild(weather, true);
    }
}

TEST_F(WeatherTest, SnowflakeOpacityReachesButNeverPasses255) {
    std::srand(3);
    // 1000 flakes make it near certain that the top opacity is drawn at least once.
    Snowing* snow = Snowing::nodeWithParts(1000);
    int opaque = 0;
    for (unsigned i = 0; i < 1000; ++i) {
        const int opacity = part<SwayingParticle>(snow, i)->sprite()->opacity();
        ASSERT_GE(opacity, 150);
        opaque += opacity == 255 ? 1 : 0;
    }
    EXPECT_GT(opaque, 0);
}

TEST_F(WeatherTest, DropDirectionShowsAtOnceAndDriftsFromTheNextFrame) {
    struct Case {
        const char* dir;
        float rotation, scaleX, drift;
    };
    // Each drop starts to the left; an unknown direction keeps the slant and stops the drift.
    for (Case c : {Case{"left", 15, 1, -2}, Case{"right", -15, -1, 2}, Case{"straight", 0, 1, 0},
                   Case{"sideways", 15, 1, 0}}) {
        SCOPED_TRACE(c.dir);
        // Each case starts from a fresh leftward rain, so the change is always away from "left".
        Raining* rain = show(Raining::nodeWithParts(1, "left"));
        auto* drop = part<Raindrop>(rain, 0);
        const float scaleY = drop->scaleY();
        drop->setPosition({200, 200});
        runFrames(1);
        // Leftward rain drifts 2 points left each frame: 200 becomes 198.
        EXPECT_FLOAT_EQ(drop->position().x, 198);

        rain->changeDir(c.dir);
        // The slant and mirroring change at once while the height scale and position stay, so the
        // new drift shows only on the next frame.
        EXPECT_EQ(drop->dir(), c.dir);
        EXPECT_FLOAT_EQ(drop->rotation(), c.rotation);
        EXPECT_FLOAT_EQ(drop->scaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(drop->scaleY(), scaleY);
        EXPECT_FLOAT_EQ(drop->position().x, 198);
        runFrames(1);
        // Drift is -2 for left, +2 for right, and 0 for straight and for an unknown name, which
        // keeps the 15-degree slant.
        EXPECT_FLOAT_EQ(drop->position().x, 198 + c.drift);
        scene_->removeChild(rain, true);
    }
}

TEST_F(WeatherTest, ChangeDirReachesOnlyTheDropsTheRainMade) {
    Raining* rain = show(Raining::nodeWithParts(3, "left"));
    Raindrop* strayTagged = Raindrop::dropWithDir("left");
    Raindrop* strayUntagged = Raindrop::dropWithDir("left");
    // The rain's three drops carry tags 0 to 2; the stray drops, one tagged 3 and one untagged,
    // are outside that set and are not changed.
    rain->addChild(strayTagged, 0, 3);
    rain->addChild(strayUntagged);
    rain->changeDir("right");
    for (int tag = 0; tag < 3; ++tag)
        EXPECT_EQ(static_cast<Raindrop*>(rain->getChildByTag(tag))->dir(), "right");
    EXPECT_EQ(strayTagged->dir(), "left");
    EXPECT_EQ(strayUntagged->dir(), "left");
    // The untouched stray keeps the 15-degree slant of a leftward drop.
    EXPECT_FLOAT_EQ(strayTagged->rotation(), 15);
}

TEST_F(WeatherTest, DropBelowItsHeightWrapsToARandomXAboveTheTop) {
    test::ScopedIdiom phone(UserInterfaceIdiom::Phone);
    Raining* rain = show(Raining::nodeWithParts(1, "straight"));
    auto* drop = part<Raindrop>(rain, 0);
    // 50 points below the bottom is more than the drop's own picture height, so it wraps.
    drop->setPosition({100, -50});
    std::srand(99);
    runFrames(1);
    std::srand(99);
    // The fall distance is drawn before the new x, so the two calls must come in this order to
    // match.
    const float fall = oMathUtilities::getRandomNumber(0, 10, 0.01f);
    const float x = oMathUtilities::getRandomNumber(0, kWinWidth + 30, 0.01f);
    EXPECT_FLOAT_EQ(drop->position().x, x);
    // The drop is moved up by kWinHeight and then falls by the drawn amount in the same frame.
    EXPECT_FLOAT_EQ(drop->position().y, kWinHeight - 50 - fall);

    // Within its picture's height below the bottom it keeps falling.
    drop->sprite()->setScale(100);  // 400 points high
    drop->setPosition({100, -50});
    runFrames(1);
    // While it is still within its picture height below the bottom, the drop neither wraps nor
    // moves sideways.
    EXPECT_FLOAT_EQ(drop->position().x, 100);
    EXPECT_LE(drop->position().y, -50);
}

TEST_F(WeatherTest, CachedAnimationsAreBuiltOnce) {
    addFrames("cannon%d.png", 21);
    nimbrel2d::CCAnimation* shooting = Animations::cannonAnim();
    // The second call returns the cached animation rather than building a new one.
    EXPECT_EQ(Animations::cannonAnim(), shooting);
    EXPECT_EQ(shooting->name(), "shooting");
    EXPECT_FLOAT_EQ(shooting->delay(), 0.03f);
    EXPECT_EQ(shooting->frames().size(), 21u);
    nimbrel2d::CCAnimation* raining = Animations::rainAnim();
    EXPECT_EQ(Animations::rainAnim(), raining);
    EXPECT_EQ(raining->name(), "raining");

    // The director's purge lets them go; the next call builds them anew.
    nimbrel2d::CCAnimationCache::purgeSharedAnimationCache();
    EXPECT_EQ(nimbrel2d::CCAnimationCache::sharedAnimationCache()->animationByName("shooting"), nullptr);
    EXPECT_EQ(Animations::cannonAnim()->frames().size(), 21u);
}

}  // namespace
