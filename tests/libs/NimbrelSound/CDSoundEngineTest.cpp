/*
 * Checks the engine's source pool, buffer table and source groups against the OpenAL context it
 * opens. Each TEST_F gets a fresh engine from the fixture. Tests load a tone with loadTone before
 * playing, because playing an id with no loaded buffer answers CDSoundMuted. Sources are played
 * looping, so they stay AL_PLAYING while a test counts them. The last test blocks sound output
 * before building an engine, to show what an engine that never opened a device answers.
 */
#include <gtest/gtest.h>

#include <set>

#include "libs/NimbrelSound/CDSoundEngine.h"
#include "libs/NimbrelSound/CDSoundSource.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/audiosupport/SoundCapture.h"
#include "tests/libs/NimbrelSound/SoundTestSupport.h"

using nimbrelsound::CDSoundEngine;
using nimbrelsound::CDSoundMuted;
using nimbrelsound::CDSoundNoSource;
using nimbrelsound::CDSoundSource;
using platform::makeRef;
using platform::Ref;
using soundtests::loadTone;

namespace {

class CDSoundEngineTest : public testing::Test {
protected:
    // Plays sound 0 in group 0 with fixed numeric settings and, by default, looping. It returns
    // the source id, or the CDSoundMuted or CDSoundNoSource sentinel.
    ALuint play(int soundId = 0, int group = 0, bool loop = true) {
        return engine->playSound(soundId, group, 1.0f, 0.0f, 1.0f, loop);
    }
    // Reads the state straight from OpenAL rather than from the engine, so each check sees what
    // the driver reports.
    bool isPlaying(ALuint source) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    // Building the engine opens the context, which the first test expects to be the current one.
    Ref<CDSoundEngine> engine = makeRef<CDSoundEngine>();
};

// The defaults are 32 sources, one group holding all of them, and 64 buffer slots.
TEST_F(CDSoundEngineTest, OpensWithAllSourcesInOneGroup) {
    ASSERT_TRUE(engine->functioning());
    EXPECT_EQ(32, engine->sourceTotal());
    EXPECT_EQ(1, engine->sourceGroupTotal());
    EXPECT_EQ(64, engine->bufferTotal());
    EXPECT_TRUE(engine->getGainWorks());
    EXPECT_EQ(engine->openALContext(), alcGetCurrentContext());
}

// The table grows in steps of 16 until it holds the id. Id 63 fits the default 64. Id 64 needs one
// step, to 80. Id 80 needs 96. Id 100 needs three steps, 64+48=112. validateBufferId(total)
// failing shows that valid ids run from 0 to total-1.
TEST_F(CDSoundEngineTest, BufferTableGrowsBySixteensToReachTheId) {
    const struct {
        int soundId;
        int total;
    } cases[] = {{63, 64}, {64, 80}, {80, 96}, {100, 112}};
    for (const auto& c : cases) {
        // A fresh engine per case, so every case starts from the 64-slot table.
        Ref<CDSoundEngine> fresh = makeRef<CDSoundEngine>();
        ASSERT_TRUE(loadTone(*fresh, c.soundId, 0.1)) << c.soundId;
        EXPECT_EQ(c.total, fresh->bufferTotal()) << c.soundId;
        EXPECT_TRUE(fresh->validateBufferId(c.soundId));
        EXPECT_FALSE(fresh->validateBufferId(c.total));
    }
    // A negative id is refused outright.
    EXPECT_FALSE(loadTone(*engine, -1));
}

TEST_F(CDSoundEngineTest, DescribesLoadedBuffers) {
    // The same 8820 bytes at 22050 Hz give a duration of bytes / (channels × bytes per sample ×
    // rate). That is 0.4 s for mono 8-bit, 4410 frames = 0.2 s for mono 16-bit or stereo 8-bit,
    // and 2205 frames = 0.1 s for stereo 16-bit.
    const std::vector<unsigned char> pcm(8820, 128);
    const struct {
        ALenum format;
        float seconds;
    } cases[] = {{AL_FORMAT_MONO8, 0.4f},
                 {AL_FORMAT_MONO16, 0.2f},
                 {AL_FORMAT_STEREO8, 0.2f},
                 {AL_FORMAT_STEREO16, 0.1f}};
    for (const auto& c : cases) {
        // Loading into id 3 again replaces the data of the previous pass.
        ASSERT_TRUE(engine->loadBufferFromData(3, pcm.data(), c.format, 8820, 22050));
        EXPECT_EQ(8820, engine->bufferSizeInBytes(3));
        EXPECT_EQ(22050, engine->bufferFrequencyInHertz(3));
        EXPECT_FLOAT_EQ(c.seconds, engine->bufferDurationInSeconds(3));
    }
    // Id 2 was never loaded, -1 is negative and 64 is past the table. All three answer -1 from
    // each query.
    for (int invalid : {2, -1, 64}) {
        EXPECT_EQ(-1, engine->bufferSizeInBytes(invalid));
        EXPECT_EQ(-1, engine->bufferFrequencyInHertz(invalid));
        EXPECT_EQ(-1.0f, engine->bufferDurationInSeconds(invalid));
    }
}

// The first 32 plays take 32 distinct sources. When all are busy, the 33rd play reuses the first
// source handed out and the 34th the second, so the rotation cuts the oldest.
TEST_F(CDSoundEngineTest, ThirtyThirdPlayCutsTheFirst) {
    ASSERT_TRUE(loadTone(*engine, 0));
    std::vector<ALuint> sources;
    for (int i = 0; i < 32; ++i) sources.push_back(play());
    EXPECT_EQ(32u, std::set<ALuint>(sources.begin(), sources.end()).size());
    EXPECT_EQ(sources[0], play());
    EXPECT_EQ(sources[1], play());
}

// Splits the pool into groups of 3 and 29 and forbids group 0 from interrupting its own sources.
TEST_F(CDSoundEngineTest, ProtectedGroupRefusesWhenEverySourcePlaysAndKeepsItsRotation) {
    ASSERT_TRUE(loadTone(*engine, 0));
    ASSERT_TRUE(engine->defineSourceGroups({3, 29}));
    engine->setSourceGroupNonInterruptible(0, true);
    // The three plays take the three sources of group 0 in turn.
    play(0, 0);
    const ALuint second = play(0, 0), third = play(0, 0);
    // Every source of the protected group is playing, so the request is refused rather than
    // cutting one.
    EXPECT_EQ(CDSoundNoSource, play(0, 0));
    engine->stopSound(second);
    EXPECT_EQ(second, play(0, 0)) << "the one source free is taken; the rotation goes on after it";
    // The freed source is busy again, so the group is full once more.
    EXPECT_EQ(CDSoundNoSource, play(0, 0));
    // Stopping the group stops all its sources, including the one just reused.
    engine->stopSourceGroup(0);
    EXPECT_FALSE(isPlaying(second));
    // The two refusals did not advance the rotation, so it resumes after the reused source, at the
    // third.
    EXPECT_EQ(third, play(0, 0)) << "the refusal left the rotation where it was";
}

// {20, 13} totals 33, one more than the pool, and {4, -1} holds a negative size. Both are refused
// and leave the single group in place. {2, 0} is accepted with an empty second group, yet playing
// in it finds no source. Groups 2 and -1 do not exist, so both also answer CDSoundNoSource.
// Unknown groups also give a null source and report disabled.
TEST_F(CDSoundEngineTest, SourceGroupsAreCheckedBeforeUse) {
    ASSERT_TRUE(loadTone(*engine, 0));
    EXPECT_FALSE(engine->defineSourceGroups({20, 13}));
    EXPECT_FALSE(engine->defineSourceGroups({4, -1}));
    EXPECT_EQ(1, engine->sourceGroupTotal());
    ASSERT_TRUE(engine->defineSourceGroups({2, 0}));
    EXPECT_EQ(CDSoundNoSource, play(0, 1));
    EXPECT_EQ(CDSoundNoSource, play(0, 2));
    EXPECT_EQ(CDSoundNoSource, play(0, -1));
    EXPECT_EQ(nullptr, engine->soundSourceForSound(0, 5));
    EXPECT_FALSE(engine->sourceGroupEnabled(7));
}

// CDSoundMuted answers requests that cannot sound at all: an unloaded id, an id past the table, a
// negative id, a disabled group or a disabled engine. CDSoundNoSource is kept for when no source
// is free.
TEST_F(CDSoundEngineTest, MutedAnswers) {
    ASSERT_TRUE(loadTone(*engine, 0));
    EXPECT_EQ(CDSoundMuted, play(1)) << "a buffer never loaded";
    EXPECT_EQ(CDSoundMuted, play(500)) << "an id beyond the table";
    EXPECT_EQ(CDSoundMuted, play(-3));
    engine->setSourceGroupEnabled(0, false);
    EXPECT_FALSE(engine->sourceGroupEnabled(0));
    EXPECT_EQ(CDSoundMuted, play());
    engine->setSourceGroupEnabled(0, true);
    engine->setEnabled(false);
    EXPECT_EQ(CDSoundMuted, play());
    engine->setEnabled(true);
    EXPECT_NE(CDSoundMuted, play());
}

// Disabling the engine also stops sources already playing, not only new requests.
TEST_F(CDSoundEngineTest, DisablingStopsWhatPlays) {
    ASSERT_TRUE(loadTone(*engine, 0));
    const ALuint source = play();
    ASSERT_TRUE(isPlaying(source));
    engine->setEnabled(false);
    EXPECT_FALSE(isPlaying(source));
}

// Unloading stops the source, detaches the buffer (AL_BUFFER reads 0) and makes the id play muted
// until it is loaded again. Unloading id 64, past the table, fails.
TEST_F(CDSoundEngineTest, UnloadingStopsItsSourcesAndFreesTheId) {
    ASSERT_TRUE(loadTone(*engine, 0));
    const ALuint source = play();
    ASSERT_TRUE(engine->unloadBuffer(0));
    EXPECT_FALSE(isPlaying(source));
    ALint attached = -1;
    alGetSourcei(source, AL_BUFFER, &attached);
    EXPECT_EQ(0, attached);
    EXPECT_EQ(CDSoundMuted, play());
    EXPECT_FALSE(engine->unloadBuffer(64));
    ASSERT_TRUE(loadTone(*engine, 0));
    EXPECT_NE(CDSoundMuted, play());
}

// A source handed out by soundSourceForSound is left out of the rotation while a Ref holds it.
TEST_F(CDSoundEngineTest, HeldSourceIsSkippedUntilReleased) {
    ASSERT_TRUE(loadTone(*engine, 0));
    Ref<CDSoundSource> source;
    {
        // The pool is scoped so any autoreleased reference drains here, leaving `source` as the
        // only holder.
        platform::AutoreleasePool pool;
        source = engine->soundSourceForSound(0, 0);
    }
    ASSERT_TRUE(source);
    const ALuint held = source->sourceId();
    EXPECT_EQ(0, source->soundId());
    EXPECT_FLOAT_EQ(1.0f, source->durationInSeconds());
    // 64 plays are two full passes over the pool, and none of them lands on the held source.
    for (int i = 0; i < 64; ++i) EXPECT_NE(held, play());
    // Dropping the last Ref returns the source to the rotation, so one pass of 32 plays reaches it
    // again.
    source = nullptr;
    std::set<ALuint> used;
    for (int i = 0; i < 32; ++i) used.insert(play());
    EXPECT_TRUE(used.count(held));
}

// Muting sets the listener gain to 0, while masterGain keeps reporting the stored value. Setting
// the gain while muted changes only the stored value. Unmuting restores it, and a second unmute
// changes nothing.
TEST_F(CDSoundEngineTest, MutingKeepsTheMasterGain) {
    engine->setMasterGain(0.5f);
    engine->setMute(true);
    ALfloat listener = -1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(0.0f, listener);
    EXPECT_FLOAT_EQ(0.5f, engine->masterGain());
    engine->setMasterGain(0.25f);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(0.0f, listener);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(0.25f, engine->masterGain());
    engine->setMute(false);
    EXPECT_FLOAT_EQ(0.25f, engine->masterGain());
}

// With no current context, a play finds no source, leaves an AL error in lastErrorCode and posts
// "cdbadalcontext" exactly once. After the context is restored, plays work again and no further
// report is posted.
TEST_F(CDSoundEngineTest, PlayingWithoutAContextReportsIt) {
    ASSERT_TRUE(loadTone(*engine, 0));
    int reports = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observer counts reports through a lambda that captures locals, so it is removed before
    // the test returns.
    center.addObserver(this, "cdbadalcontext", nullptr, [&](const platform::Notification&) { ++reports; });
    alcMakeContextCurrent(nullptr);
    EXPECT_EQ(CDSoundNoSource, play());
    EXPECT_NE(AL_NO_ERROR, engine->lastErrorCode());
    EXPECT_EQ(1, reports);
    alcMakeContextCurrent(engine->openALContext());
    EXPECT_NE(CDSoundNoSource, play());
    EXPECT_EQ(1, reports);
    center.removeObserver(this);
}

// Output is blocked only while the engine is built and unblocked at once, so later tests open a
// device normally. The engine then has no sources and refuses loads, plays, sources, group
// definitions and gain queries.
TEST(CDSoundEngineWithoutOutputTest, RefusesEverything) {
    testsupport::SoundCapture::blockOutput(true);
    Ref<CDSoundEngine> engine = makeRef<CDSoundEngine>();
    testsupport::SoundCapture::blockOutput(false);
    EXPECT_FALSE(engine->functioning());
    EXPECT_EQ(0, engine->sourceTotal());
    EXPECT_FALSE(loadTone(*engine, 0));
    EXPECT_EQ(CDSoundMuted, engine->playSound(0, 0, 1, 0, 1, false));
    EXPECT_EQ(nullptr, engine->soundSourceForSound(0, 0));
    EXPECT_FALSE(engine->defineSourceGroups({1}));
    EXPECT_FALSE(engine->getGainWorks());
}

}  // namespace
