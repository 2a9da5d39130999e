/*
 * Plays files through the SimpleAudioEngine singleton on top of AudioManagerFixture. The fixture's
 * heardWhile runs a callback and returns the captured output. peakLevel and audibleFrames measure
 * loudness and length, compared against SoundCapture::kRate. RunLoop::main().runFor lets playback
 * go on for real time inside each callback.
 */
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "platform/foundation/RunLoop.h"
#include "tests/libs/NimbrelSound/AudioManagerFixture.h"
#include "tests/support/Expect.h"

using namespace nimbrelsound;
using platform::RunLoop;
using testsupport::audibleFrames;
using testsupport::peakLevel;
using testsupport::SoundCapture;

namespace {

class SimpleAudioEngineTest : public soundtests::AudioManagerFixture {};

// Frames per second, used to turn seconds into frame counts: a 0.2 s sound is about 0.2 × kRate
// frames.
constexpr double kRate = SoundCapture::kRate;

// The effect must start on a real source, be loud (peak over 4000) and last about 0.2 s, within
// 0.02 s.
TEST_F(SimpleAudioEngineTest, EffectIsHeardWhole) {
    ALuint source = 0;
    const auto heard = heardWhile([&](SimpleAudioEngine& audio) {
        source = audio.playEffect("effect.wav");
        RunLoop::main().runFor(0.4);
    });
    EXPECT_NE(CDSoundMuted, source);
    EXPECT_NE(CDSoundNoSource, source);
    EXPECT_GT(peakLevel(heard), 4000);
    EXPECT_NEAR(0.2 * kRate, audibleFrames(heard), 0.02 * kRate);
}

// At full volume, the 0.1 s file looped for 0.5 s must be heard for more than 0.35 s. At volume
// 0.25, the peak must be a quarter of the full peak, within 0.03.
TEST_F(SimpleAudioEngineTest, LoopedMusicRestartsAndFollowsItsVolume) {
#if defined(__SANITIZE_THREAD__)
    // Skipped under ThreadSanitizer, whose slowdown breaks the wall-clock timing.
    GTEST_SKIP() << "measures what is heard against the wall clock, which the thread checker slows too much";
#endif
    const auto musicAt = [&](float volume) {
        return heardWhile([&](SimpleAudioEngine& audio) {
            audio.setBackgroundMusicVolume(volume);
            audio.playBackgroundMusic("short.wav");
            RunLoop::main().runFor(0.5);
            EXPECT_TRUE(audio.isBackgroundMusicPlaying());
        });
    };
    const auto full = musicAt(1.0f);
    EXPECT_GT(audibleFrames(full), 0.35 * kRate) << "the 0.1 s file plays again and again";
    const auto quarter = musicAt(0.25f);
    // The full peak is asserted loud before it becomes the ratio's denominator.
    ASSERT_GT(peakLevel(full), 4000);
    EXPECT_NEAR(0.25, double(peakLevel(quarter)) / peakLevel(full), 0.03);
}

// With the effects volume at 0 and the music played without looping, only about 0.3 s of sound is
// heard.
TEST_F(SimpleAudioEngineTest, MusicAndEffectsHaveTheirOwnVolumes) {
    const auto heard = heardWhile([&](SimpleAudioEngine& audio) {
        audio.setEffectsVolume(0.0f);
        audio.playBackgroundMusic("music.wav", false);
        RunLoop::main().runFor(0.1);
        audio.playEffect("effect.wav");
        RunLoop::main().runFor(0.4);
        EXPECT_FLOAT_EQ(0.0f, audio.effectsVolume());
    });
    EXPECT_NEAR(0.3 * kRate, audibleFrames(heard), 0.03 * kRate) << "only the music is heard";
}

// The effect is only preloaded, and the music plays at volume 0 while still reporting itself
// playing, so nothing audible is captured.
TEST_F(SimpleAudioEngineTest, SwitchesTheGameUses) {
    // Sound off: the game asks for no effects, so nothing plays; music off: its volume is 0.
    const auto heard = heardWhile([&](SimpleAudioEngine& audio) {
        audio.preloadEffect("effect.wav");
        audio.setBackgroundMusicVolume(0.0f);
        audio.playBackgroundMusic("music.wav");
        RunLoop::main().runFor(0.4);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying());
        EXPECT_FLOAT_EQ(0.0f, audio.backgroundMusicVolume());
    });
    EXPECT_EQ(0u, audibleFrames(heard));
}

// A disabled facade answers CDSoundMuted. A muted one may play, but nothing is heard.
TEST_F(SimpleAudioEngineTest, MutedOrDisabledFacadePlaysNoEffect) {
    const auto heard = heardWhile([&](SimpleAudioEngine& audio) {
        audio.setEnabled(false);
        EXPECT_EQ(CDSoundMuted, audio.playEffect("effect.wav"));
        audio.setEnabled(true);
        audio.setMute(true);
        EXPECT_TRUE(audio.mute());
        audio.playEffect("effect.wav");
        RunLoop::main().runFor(0.3);
    });
    EXPECT_EQ(0u, audibleFrames(heard));
}

// A missing file plays muted and has no source. Preloading then takes buffer id 0 and unloading
// frees it again.
TEST_F(SimpleAudioEngineTest, MissingEffectAnswersMutedAndItsIdIsReused) {
    SimpleAudioEngine& audio = *SimpleAudioEngine::sharedEngine();
    EXPECT_EQ(CDSoundMuted, audio.playEffect("missing.mp3"));
    EXPECT_EQ(nullptr, audio.soundSourceForFile("missing.mp3"));
    audio.preloadEffect("effect.wav");
    EXPECT_TRUE(CDAudioManager::sharedManager()->soundEngine()->validateBufferId(0));
    audio.unloadEffect("effect.wav");
    EXPECT_FALSE(CDAudioManager::sharedManager()->soundEngine()->validateBufferId(0));
}

// stopEffect leaves the source in AL_STOPPED.
TEST_F(SimpleAudioEngineTest, StoppingAnEffectSilencesIt) {
    SimpleAudioEngine& audio = *SimpleAudioEngine::sharedEngine();
    const ALuint source = audio.playEffect("music.wav");
    audio.stopEffect(source);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(AL_STOPPED, state);
}

// A second construction asserts. end() returns the manager to uninitialised, and sharedEngine
// afterwards still yields an instance.
TEST_F(SimpleAudioEngineTest, IsOneSharedInstance) {
    SimpleAudioEngine* audio = SimpleAudioEngine::sharedEngine();
    EXPECT_EQ(audio, SimpleAudioEngine::sharedEngine());
    EXPECT_ASSERTION(new SimpleAudioEngine, "Attempted to allocate a second instance of a singleton.");
    SimpleAudioEngine::end();
    EXPECT_EQ(kAMStateUninitialised, CDAudioManager::sharedManagerState());
    EXPECT_NE(nullptr, SimpleAudioEngine::sharedEngine());
}

}  // namespace
