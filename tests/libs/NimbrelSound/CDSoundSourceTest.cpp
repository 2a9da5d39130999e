/*
 * Exercises a CDSoundSource taken from an engine: its properties, playback control, muting and the
 * property modifiers that drive it. The fixture loads tone 0 for one second and tone 1 for half a
 * second. It takes a source for sound 0 in group 0 inside an autorelease pool, so every test
 * starts with a held source on that sound.
 */
#include <gtest/gtest.h>

#include "libs/NimbrelSound/CDSoundModifiers.h"
#include "libs/NimbrelSound/CDSoundSource.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/audiosupport/SoundCapture.h"
#include "tests/libs/NimbrelSound/SoundTestSupport.h"

using namespace nimbrelsound;
using platform::makeRef;
using platform::Ref;

namespace {

class CDSoundSourceTest : public testing::Test {
protected:
    CDSoundSourceTest() {
        EXPECT_TRUE(soundtests::loadTone(*engine, 0, 1.0));
        EXPECT_TRUE(soundtests::loadTone(*engine, 1, 0.5));
        // The pool drains when the constructor returns, leaving `source` as the holder.
        platform::AutoreleasePool pool;
        source = engine->soundSourceForSound(0, 0);
    }

    Ref<CDSoundEngine> engine = makeRef<CDSoundEngine>();
    Ref<CDSoundSource> source;
};

// A fresh source has pitch 1, gain 1, pan 0 and no looping, and each setter's value reads back
// unchanged.
TEST_F(CDSoundSourceTest, StartsPlainAndKeepsWhatIsSet) {
    ASSERT_TRUE(source);
    EXPECT_FLOAT_EQ(1.0f, source->pitch());
    EXPECT_FLOAT_EQ(1.0f, source->gain());
    EXPECT_FLOAT_EQ(0.0f, source->pan());
    EXPECT_FALSE(source->looping());
    source->setPitch(1.5f);
    source->setGain(0.25f);
    source->setPan(-0.5f);
    source->setLooping(true);
    EXPECT_FLOAT_EQ(1.5f, source->pitch());
    EXPECT_FLOAT_EQ(0.25f, source->gain());
    EXPECT_FLOAT_EQ(-0.5f, source->pan());
    EXPECT_TRUE(source->looping());
    EXPECT_EQ(AL_NO_ERROR, source->lastError());
}

// Switching to sound 1 brings its 0.5 s duration. Id 99 lies outside the table and is not
// attached, so sound 1 stays. A disabled source stops and refuses to play until it is enabled
// again.
TEST_F(CDSoundSourceTest, PlaysStopsAndChangesSound) {
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->pause());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->rewind());
    source->setSoundId(1);
    EXPECT_EQ(1, source->soundId());
    EXPECT_FLOAT_EQ(0.5f, source->durationInSeconds());
    source->setSoundId(99);
    EXPECT_EQ(1, source->soundId()) << "an id outside the table is not attached";
    EXPECT_TRUE(source->play());
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->play());
    source->setEnabled(true);
    EXPECT_TRUE(source->play());
}

// Muting writes 0 to AL_GAIN while gain() keeps 0.6. A gain set while muted is stored (0.4) but
// not sent to OpenAL, and unmuting reports the stored value.
TEST_F(CDSoundSourceTest, MutingRemembersTheGain) {
    ASSERT_TRUE(source);
    source->setGain(0.6f);
    source->setMute(true);
    ALfloat heard = -1;
    alGetSourcef(source->sourceId(), AL_GAIN, &heard);
    EXPECT_EQ(0.0f, heard);
    EXPECT_FLOAT_EQ(0.6f, source->gain());
    source->setGain(0.4f);
    alGetSourcef(source->sourceId(), AL_GAIN, &heard);
    EXPECT_EQ(0.0f, heard);
    source->setMute(false);
    EXPECT_FLOAT_EQ(0.4f, source->gain());
}

// Linear runs at a quarter of the way: pan -1→1 gives -0.5, pitch 1→2 gives 1.25 and gain 1→0
// gives 0.75. Only the fader asks to stop the source when it finishes.
TEST_F(CDSoundSourceTest, ModifiersMoveTheirPropertyAndStopTheSource) {
    ASSERT_TRUE(source);
    const auto panner = makeRef<CDSoundSourcePanner>(source.get(), kIT_Linear, -1.0f, 1.0f);
    const auto bender = makeRef<CDSoundSourcePitchBender>(source.get(), kIT_Linear, 1.0f, 2.0f);
    const auto fader = makeRef<CDSoundSourceFader>(source.get(), kIT_Linear, 1.0f, 0.0f);
    fader->stopTargetWhenComplete = true;
    source->play();
    // All three modifiers are driven through the shared CDPropertyModifier base.
    for (CDPropertyModifier* modifier : std::initializer_list<CDPropertyModifier*>{panner, bender, fader}) {
        modifier->modify(0.25f);
    }
    EXPECT_FLOAT_EQ(-0.5f, source->pan());
    EXPECT_FLOAT_EQ(1.25f, source->pitch());
    EXPECT_FLOAT_EQ(0.75f, source->gain());
    // Finishing the panner leaves the source playing. Finishing the fader brings the gain to 0 and
    // stops the source.
    panner->modify(1.0f);
    EXPECT_TRUE(source->isPlaying()) << "stopping at the end is asked of the fader only";
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(0.0f, source->gain());
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
