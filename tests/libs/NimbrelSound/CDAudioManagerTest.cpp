/*
 * Drives the shared CDAudioManager through its modes, channels, muting, enabling, interruptions,
 * session reactivation and application notifications, against a simulated audio session. The
 * fixture's destructor ends the manager and restores the default mode, so each test starts
 * uninitialised. Tests that loop over settings call end themselves, so that the next sharedManager
 * or configure call builds a fresh manager that reads the session state again. Background music is
 * the left channel, and the right channel is a second long-audio source.
 */
#include <memory>

#include "libs/NimbrelSound/CDAudioManager.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/libs/NimbrelSound/AudioManagerFixture.h"
#include "tests/libs/NimbrelSound/SoundTestSupport.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"

using namespace nimbrelsound;
using platform::AudioSessionCategory;
using platform::RunLoop;

namespace {

class CDAudioManagerTest : public soundtests::AudioManagerFixture {
protected:
    // sharedManager creates the manager on first use, so calling this helper also initialises it.
    CDAudioManager& manager() { return *CDAudioManager::sharedManager(); }
};

// Each row sets other-audio, configures a mode and checks the session category and music flag.
// Mode 9, which is not in the list, falls back to Ambient with no music.
TEST_F(CDAudioManagerTest, ModeChoosesTheCategoryAndWhetherMusicPlays) {
    const struct {
        int mode;
        bool otherAudio;
        AudioSessionCategory category;
        bool music;
    } cases[] = {
        {kAMM_EffectsOnly, false, AudioSessionCategory::Ambient, false},
        {kAMM_EffectsAndMusic, true, AudioSessionCategory::SoloAmbient, true},
        {kAMM_EffectsAndMusicUnlessOtherAudio, false, AudioSessionCategory::SoloAmbient, true},
        {kAMM_EffectsAndMusicUnlessOtherAudio, true, AudioSessionCategory::Ambient, false},
        {kAMM_MediaPlayback, false, AudioSessionCategory::Playback, true},
        {kAMM_PlayAndRecord, false, AudioSessionCategory::PlayAndRecord, true},
        {9, true, AudioSessionCategory::Ambient, false},
    };
    for (const auto& c : cases) {
        session.setOtherAudioPlaying(c.otherAudio);
        CDAudioManager::configure(c.mode);
        EXPECT_EQ(c.category, manager().audioSessionCategory()) << c.mode;
        EXPECT_EQ(c.category, session.category()) << c.mode;
        EXPECT_EQ(c.music, manager().willPlayBackgroundMusic()) << c.mode;
        // Ending here lets the next configure apply its mode to a new manager.
        CDAudioManager::end();
    }
}

TEST_F(CDAudioManagerTest, IsOneSharedInstance) {
    EXPECT_EQ(kAMStateUninitialised, CDAudioManager::sharedManagerState());
    CDAudioManager* shared = CDAudioManager::sharedManager();
    EXPECT_EQ(shared, CDAudioManager::sharedManager());
    EXPECT_EQ(kAMStateInitialised, CDAudioManager::sharedManagerState());
    EXPECT_ASSERTION(new CDAudioManager(kAMM_EffectsOnly),
                     "Attempted to allocate a second instance of a singleton.");
    // Only the two channels exist, so any other index, negative ones included, gives nullptr.
    EXPECT_EQ(nullptr, shared->audioSourceForChannel(2));
    EXPECT_EQ(nullptr, shared->audioSourceForChannel(-1));
    EXPECT_TRUE(shared->audioSourceForChannel(kASC_Left)->backgroundMusic());
    EXPECT_FALSE(shared->audioSourceForChannel(kASC_Right)->backgroundMusic());
}

TEST_F(CDAudioManagerTest, CanBeMadeOnAThreadOfItsOwn) {
    // sharedManager is expected to return an initialised manager as soon as initAsynchronously has
    // been called.
    CDAudioManager::initAsynchronously(kAMM_EffectsOnly);
    CDAudioManager* shared = CDAudioManager::sharedManager();
    EXPECT_EQ(kAMStateInitialised, CDAudioManager::sharedManagerState());
    EXPECT_EQ(kAMM_EffectsOnly, shared->mode());
    EXPECT_TRUE(shared->soundEngine()->functioning());
}

TEST_F(CDAudioManagerTest, OtherAudioAtFirstUseKeepsMusicOffButNotEffects) {
    // In the default mode, other audio at first use silences music. The file still loads (state 1)
    // and even resume does not start it, yet effects get real source ids.
    session.setOtherAudioPlaying(true);
    SimpleAudioEngine& audio = *SimpleAudioEngine::sharedEngine();
    audio.playBackgroundMusic("music.wav");
    EXPECT_EQ(1, manager().backgroundMusic()->state());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    const ALuint effect = audio.playEffect("effect.wav");
    EXPECT_NE(CDSoundMuted, effect);
    EXPECT_NE(CDSoundNoSource, effect);
}

TEST_F(CDAudioManagerTest, VolumeSetBeforeLoadingReachesThePlayer) {
    // The volume is set before any player exists, and preload must carry it over to the new
    // player.
    manager().backgroundMusic()->setVolume(0.3f);
    manager().preloadBackgroundMusic("music.wav");
    ASSERT_NE(nullptr, manager().backgroundMusic()->audioSourcePlayer());
    EXPECT_FLOAT_EQ(0.3f, manager().backgroundMusic()->audioSourcePlayer()->volume());
}

TEST_F(CDAudioManagerTest, MutedMusicLoadsButOnlyResumeStartsIt) {
    // Muting sets the player's volume to 0 and keeps music from starting. Unmuting restores the
    // volume but leaves music stopped until resume.
    manager().setMute(true);
    EXPECT_TRUE(manager().soundEngine()->mute());
    EXPECT_TRUE(manager().backgroundMusic()->mute());
    manager().playBackgroundMusic("music.wav", true);
    EXPECT_EQ(1, manager().backgroundMusic()->state());
    EXPECT_FALSE(manager().isBackgroundMusicPlaying());
    EXPECT_EQ(0.0f, manager().backgroundMusic()->audioSourcePlayer()->volume());
    manager().setMute(false);
    EXPECT_FALSE(manager().isBackgroundMusicPlaying());
    EXPECT_EQ(1.0f, manager().backgroundMusic()->audioSourcePlayer()->volume());
    manager().resumeBackgroundMusic();
    EXPECT_TRUE(manager().isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, LoadingTheSameMusicAgainReusesItsPlayer) {
    manager().playBackgroundMusic("music.wav", true);
    platform::AudioPlayer* player = manager().backgroundMusic()->audioSourcePlayer();
    // The same file keeps its player, but the loop flag is applied again: false gives 0 loops. A
    // different file gets a new player.
    manager().playBackgroundMusic("music.wav", false);
    EXPECT_EQ(player, manager().backgroundMusic()->audioSourcePlayer());
    EXPECT_EQ(0, player->numberOfLoops());
    manager().playBackgroundMusic("effect.wav", true);
    EXPECT_NE(player, manager().backgroundMusic()->audioSourcePlayer());
}

TEST_F(CDAudioManagerTest, MusicThatCannotBeOpenedIsTriedAgainLater) {
    // Loading a file that does not exist yet still returns the channel, in state 0 with an empty
    // path. Playing it does nothing, and a later load succeeds.
    CDLongAudioSource* channel = manager().audioSourceLoad("late.wav", kASC_Right);
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(0, channel->state());
    EXPECT_EQ("", channel->audioSourceFilePath());
    EXPECT_FALSE(channel->isPlaying());
    channel->play();
    writeTone("late.wav", 0.2);
    EXPECT_TRUE(channel->load("late.wav"));
    EXPECT_EQ(1, channel->state());
    channel->play();
    EXPECT_TRUE(channel->isPlaying());
}

// Counts completion callbacks, so a test can catch a listener that is called more than once.
class Listener : public platform::Object {
public:
    void musicDone() { ++calls; }
    int calls = 0;
};

TEST_F(CDAudioManagerTest, FinishedMusicCallsItsListenerOnce) {
    auto listener = platform::makeRef<Listener>();
    manager().setBackgroundMusicCompletionListener(listener,
                                                   static_cast<SEL_MusicCompleted>(&Listener::musicDone));
    manager().playBackgroundMusic("short.wav", false);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return listener->calls > 0; }, 5.0));
    // The extra 0.2 s of run loop gives a duplicate callback time to show up.
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(1, listener->calls);
    EXPECT_FALSE(manager().isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, LoopedMusicThatCannotBeDecodedEndsWithALogLine) {
    // The FLAC file is cut so that decoding fails partway through. Even though looping is on,
    // music must end, call the listener and log exactly one line naming the file.
    ASSERT_TRUE(testsupport::writeCutTone(bundle.path() / "cut.flac",
                                          {.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16, .seconds = 1}, 90));
    auto listener = platform::makeRef<Listener>();
    manager().setBackgroundMusicCompletionListener(listener,
                                                   static_cast<SEL_MusicCompleted>(&Listener::musicDone));
    testsupport::LogCapture log;
    manager().playBackgroundMusic("cut.flac", true);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return listener->calls > 0; }, 30.0));
    EXPECT_FALSE(manager().isBackgroundMusicPlaying());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cut.flac"), std::string::npos) << log.lines()[0];
}

TEST_F(CDAudioManagerTest, SwitchesReachTheEngineAndEveryChannel) {
    // Disabling reaches the sound engine and both channels. Music asked to play while disabled
    // stays silent, and disabling again stops music that is playing.
    manager().setEnabled(false);
    EXPECT_FALSE(manager().soundEngine()->enabled());
    for (int channel : {kASC_Left, kASC_Right})
        EXPECT_FALSE(manager().audioSourceForChannel(channel)->enabled());
    manager().playBackgroundMusic("music.wav", true);
    EXPECT_FALSE(manager().isBackgroundMusicPlaying()) << "a disabled channel does not play";
    manager().setEnabled(true);
    manager().backgroundMusic()->play();
    EXPECT_TRUE(manager().isBackgroundMusicPlaying());
    manager().setEnabled(false);
    EXPECT_FALSE(manager().isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, InterruptionDetachesTheContextUntilItMayResume) {
    CDAudioManager& audio = manager();
    ASSERT_TRUE(audio.audioSessionSetActive(true));
    // An interruption deactivates the session and detaches the OpenAL context.
    session.beginInterruption();
    EXPECT_TRUE(audio.interrupted());
    EXPECT_FALSE(session.isActive());
    EXPECT_EQ(nullptr, alcGetCurrentContext());

    // Ending without the should-resume flag leaves the manager interrupted and the context
    // detached. Only the flag restores the engine's context.
    session.endInterruption(0);
    EXPECT_TRUE(audio.interrupted());
    EXPECT_FALSE(audio.audioSessionActive());
    EXPECT_EQ(nullptr, alcGetCurrentContext());

    session.endInterruption(platform::AudioSessionInterruptionFlagShouldResume);
    EXPECT_FALSE(audio.interrupted());
    EXPECT_TRUE(session.isActive());
    EXPECT_EQ(audio.soundEngine()->openALContext(), alcGetCurrentContext());
}

TEST_F(CDAudioManagerTest, AnEffectWithoutContextBringsTheSessionBack) {
    SimpleAudioEngine& audio = *SimpleAudioEngine::sharedEngine();
    audio.preloadEffect("effect.wav");
    session.beginInterruption();
    // The first effect during an interruption gets no source, but the attempt reactivates the
    // session, so the next effect plays.
    EXPECT_EQ(CDSoundNoSource, audio.playEffect("effect.wav"));
    EXPECT_FALSE(manager().interrupted());
    EXPECT_EQ(manager().soundEngine()->openALContext(), alcGetCurrentContext());
    const ALuint effect = audio.playEffect("effect.wav");
    EXPECT_NE(CDSoundNoSource, effect);
    EXPECT_NE(CDSoundMuted, effect);
}

// A manual clock measures the waits between retries. 3 failed activations cost 3 × 0.5 = 1.5 s. 10
// failures cost 5 s and then succeed. 11 failures exhaust the 10 retries and leave the session
// inactive.
TEST_F(CDAudioManagerTest, ReactivationRetriesHalfASecondApartAtMostTenTimes) {
    auto clock = std::make_shared<platform::ManualClock>();
    RunLoop::main().setClock(clock);
    const struct {
        int failures;
        bool active;
        double slept;
    } cases[] = {{0, true, 0}, {3, true, 1.5}, {10, true, 5.0}, {11, false, 5.0}};
    for (const auto& c : cases) {
        manager().audioSessionInterrupted();
        session.failActivations(c.failures);
        const double before = clock->now();
        manager().audioSessionResumed();
        EXPECT_EQ(c.active, session.isActive()) << c.failures;
        EXPECT_DOUBLE_EQ(c.slept, clock->now() - before) << c.failures;
        // A context is current in every case, even when activation finally fails.
        EXPECT_NE(nullptr, alcGetCurrentContext());
    }
    // Resetting the clock returns the main run loop to its default clock for later tests.
    RunLoop::main().setClock(nullptr);
}

TEST_F(CDAudioManagerTest, ResigningPausesWhatPlayedAndBecomingActiveResumesIt) {
    CDAudioManager& audio = manager();
    // With pause-and-resume, resigning switches to Ambient and pauses music. Only the channel that
    // was playing is marked systemPaused, so only that channel resumes when the app becomes
    // active.
    audio.setResignBehavior(kAMRBPauseAndResume, true);
    audio.playBackgroundMusic("music.wav", true);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.postNotification("UIApplicationWillResignActiveNotification");
    EXPECT_EQ(AudioSessionCategory::Ambient, session.category());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.backgroundMusic()->systemPaused);
    EXPECT_FALSE(audio.audioSourceForChannel(kASC_Right)->systemPaused);
    center.postNotification("UIApplicationDidBecomeActiveNotification");
    EXPECT_EQ(AudioSessionCategory::SoloAmbient, session.category());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.backgroundMusic()->systemPaused);
    // Terminating stops the music for good.
    center.postNotification("UIApplicationWillTerminateNotification");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(CDAudioManagerTest, WithoutResignHandlingTheApplicationIsNotFollowed) {
    // No resign behaviour was set, so the notification changes neither playback nor category.
    manager().playBackgroundMusic("music.wav", true);
    platform::NotificationCenter::defaultCenter().postNotification(
        "UIApplicationWillResignActiveNotification");
    EXPECT_TRUE(manager().isBackgroundMusicPlaying());
    EXPECT_EQ(AudioSessionCategory::SoloAmbient, session.category());
}

TEST_F(CDAudioManagerTest, InterruptedMusicPlaysAgainOnlyWhereMusicMayPlay) {
    // The manager is ended and rebuilt on each pass, so its mode sees the new other-audio setting.
    // Background music resumes only when no other audio plays, while the second channel resumes
    // either way.
    for (bool otherAudio : {false, true}) {
        session.setOtherAudioPlaying(otherAudio);
        CDAudioManager& audio = manager();
        CDLongAudioSource* second = audio.audioSourceForChannel(kASC_Right);
        EXPECT_TRUE(audio.backgroundMusic()->load("music.wav"));
        audio.backgroundMusic()->setNumberOfLoops(-1);
        audio.backgroundMusic()->play();
        EXPECT_TRUE(second->load("music.wav"));
        second->setNumberOfLoops(-1);
        second->play();
        session.beginInterruption();
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        EXPECT_FALSE(second->isPlaying());
        session.endInterruption(platform::AudioSessionInterruptionFlagShouldResume);
        EXPECT_EQ(!otherAudio, audio.isBackgroundMusicPlaying()) << otherAudio;
        EXPECT_TRUE(second->isPlaying()) << otherAudio;
        CDAudioManager::end();
    }
}

TEST_F(CDAudioManagerTest, DeviceIsMutedWithoutAnOutputRoute) {
    EXPECT_FALSE(manager().isDeviceMuted());
    // An empty route means there is no output, and this counts as a muted device.
    session.setAudioRoute("");
    EXPECT_TRUE(manager().isDeviceMuted());
}

TEST_F(CDAudioManagerTest, FaderMovesTheChannelVolumeAndPausesItAtTheEnd) {
    CDLongAudioSource* music = manager().backgroundMusic();
    manager().playBackgroundMusic("music.wav", true);
    // A linear fade from 1 to 0. Halfway, the volume is 0.5. At the end, stopTargetWhenComplete
    // leaves the channel no longer playing.
    auto fader = platform::makeRef<CDLongAudioSourceFader>(music, kIT_Linear, 1.0f, 0.0f);
    fader->stopTargetWhenComplete = true;
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(0.5f, music->volume());
    EXPECT_TRUE(music->isPlaying());
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(0.0f, music->volume());
    EXPECT_FALSE(music->isPlaying());
}

}  // namespace
