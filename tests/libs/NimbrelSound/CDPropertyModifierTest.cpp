/*
 * Tests CDFloatInterpolator's curves, a property fader driving the engine's master gain, and
 * CDAudioInterruptTargetGroup passing mute and enable to its members. Clamping appears throughout:
 * t past 1 yields the end value, and a group member added late picks up the group's current state.
 */
#include <gtest/gtest.h>

#include "libs/NimbrelSound/CDAudioInterruptTargetGroup.h"
#include "libs/NimbrelSound/CDFloatInterpolator.h"
#include "libs/NimbrelSound/CDSoundModifiers.h"

using namespace nimbrelsound;

TEST(CDFloatInterpolatorTest, FollowsItsCurve) {
    const struct {
        int type;
        float start, end, t, expected;
    } cases[] = {
        {kIT_Linear, 2, 4, 0.25f, 2.5f},
        {kIT_Linear, 2, 4, 1.5f, 4},
        {kIT_SCurve, 0, 1, 0.25f, 0.15625f},
        {kIT_SCurve, 0, 1, 0.5f, 0.5f},
        {kIT_Exponential, 0, 1, 0, 0},
        {kIT_Exponential, 0, 1, 0.5f, 0.03125f - 0.001f},
        {kIT_Exponential, 0, 1, 1, 1},
        {kIT_Exponential, 1, 0, 0, 1},
        {kIT_Exponential, 1, 0, 0.1f, 0.5f},
        {kIT_Exponential, 1, 0, 1, 0},
        {7, 1, 2, 0.5f, 0},
        {7, 1, 2, 1, 2},
    };
    for (const auto& c : cases) {
        const auto interpolator = platform::makeRef<CDFloatInterpolator>(c.type, c.start, c.end);
        EXPECT_NEAR(c.expected, interpolator->interpolate(c.t), 1e-6) << c.type << " at " << c.t;
    }
}

TEST(CDPropertyModifierTest, MovesTheTargetAndStopsItAtTheEnd) {
    auto engine = platform::makeRef<CDSoundEngine>();
    ASSERT_TRUE(engine->functioning());
    auto fader = platform::makeRef<CDSoundEngineFader>(engine.get(), kIT_Linear, 1.0f, 0.0f);
    fader->modify(0.25f);
    EXPECT_FLOAT_EQ(0.75f, engine->masterGain());
    // Changing the end value reshapes the fade. Linear from 1 to 0.5 at t = 0.5 again gives 0.75,
    // and t = 2 is clamped to the end value 0.5.
    fader->setEndValue(0.5f);
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(0.75f, engine->masterGain());
    EXPECT_FLOAT_EQ(0.5f, fader->endValue());
    fader->modify(2.0f);
    EXPECT_FLOAT_EQ(0.5f, engine->masterGain());
}

namespace {
// A minimal interrupt target that stores its flags in public fields, so the test can set and read
// them directly.
class Switchable : public platform::Object, public CDAudioInterruptProtocol {
public:
    bool mute() const override { return mute_; }
    void setMute(bool mute) override { mute_ = mute; }
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override { enabled_ = enabled; }
    bool mute_ = false;
    bool enabled_ = true;
};
}  // namespace

TEST(CDAudioInterruptTargetGroupTest, MembersFollowTheGroup) {
    auto group = platform::makeRef<CDAudioInterruptTargetGroup>();
    auto early = platform::makeRef<Switchable>();
    auto late = platform::makeRef<Switchable>();
    auto removed = platform::makeRef<Switchable>();
    group->addAudioInterruptTarget(early);
    group->addAudioInterruptTarget(removed);
    group->removeAudioInterruptTarget(removed);
    group->setMute(true);
    group->setEnabled(false);
    // The late member is explicitly unmuted before joining, so its mute must come from being added
    // to the group.
    late->mute_ = false;
    group->addAudioInterruptTarget(late);
    for (Switchable* member : {early.get(), late.get()}) {
        EXPECT_TRUE(member->mute());
        EXPECT_FALSE(member->enabled());
    }
    EXPECT_FALSE(removed->mute());
    EXPECT_TRUE(removed->enabled());
    // Two references: the test's own and the one the group holds. The removed member is no longer
    // retained.
    EXPECT_EQ(2u, early->retainCount());
}
