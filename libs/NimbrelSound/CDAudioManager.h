#pragma once

#include <string>
#include <vector>

#include "libs/NimbrelSound/CDAudioProtocols.h"
#include "libs/NimbrelSound/CDLongAudioSource.h"
#include "libs/NimbrelSound/CDSoundEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrelsound {

/// How the program's sound meets other programs' sound.
enum tAudioManagerMode {
    /// Effects only, mixed with other audio.
    kAMM_EffectsOnly = 0,
    /// Effects and music; other audio is silenced.
    kAMM_EffectsAndMusic = 1,
    /// Music only when no other audio plays when the manager is made.
    kAMM_EffectsAndMusicUnlessOtherAudio = 2,
    kAMM_MediaPlayback = 3,
    kAMM_PlayAndRecord = 4,
};

enum tAudioManagerState { kAMStateUninitialised = 0, kAMStateInitialising = 1, kAMStateInitialised = 2 };

/// What the channels do while the application is not active.
enum tAudioManagerResignBehavior { kAMRBDoNothing = 0, kAMRBPauseAndResume = 1, kAMRBStop = 2 };

enum tAudioSourceChannel { kASC_Left = 0, kASC_Right = 1 };

/// The method called on the music's completion listener.
using SEL_MusicCompleted = void (platform::Object::*)();

/// Owns the effects engine and two long-audio channels (channel 0 is the background music), sets
/// the audio session's category by mode, and carries sound through interruptions.
/// Threads: the main thread, but for initAsynchronously, which makes the shared manager on a thread
/// of its own (sharedManager and sharedManagerState take the class's lock; end joins the thread).
class CDAudioManager : public platform::Object,
                       public CDLongAudioSourceDelegate,
                       public CDAudioInterruptProtocol,
                       public platform::AudioSessionDelegate {
public:
    /// The shared manager, made on first use in the configured mode (default
    /// kAMM_EffectsAndMusicUnlessOtherAudio). A second manager fails the assertion "Attempted to
    /// allocate a second instance of a singleton.".
    static CDAudioManager* sharedManager();
    /// The mode the shared manager is made in.
    static void configure(int mode);
    /// Makes the shared manager on a thread of its own (only when none is made or being made).
    static void initAsynchronously(int mode);
    static tAudioManagerState sharedManagerState();
    /// Releases the shared manager.
    static void end();

    explicit CDAudioManager(int mode);

    CDSoundEngine* soundEngine() const { return soundEngine_; }
    /// The channel, or nullptr outside 0 and 1.
    CDLongAudioSource* audioSourceForChannel(int channel) const;
    /// Loads the file on the channel and answers it (nullptr outside 0 and 1).
    CDLongAudioSource* audioSourceLoad(const std::string& filePath, int channel);
    CDLongAudioSource* backgroundMusic() const { return backgroundMusic_; }

    int mode() const { return mode_; }
    /// Chooses the session category and whether music may play, and applies the category.
    void setMode(int mode);
    bool willPlayBackgroundMusic() const { return willPlayBackgroundMusic_; }
    platform::AudioSessionCategory audioSessionCategory() const { return audioSessionCategory_; }
    bool audioSessionSetCategory(platform::AudioSessionCategory category);
    bool audioSessionSetActive(bool active);
    bool audioSessionActive() const { return audioSessionActive_; }
    bool isOtherAudioPlaying() const;
    /// The device's ring switch silences it (no output route).
    bool isDeviceMuted() const;

    /// Loads the music; starts it (looped or once) only when music may play and it is not muted.
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void preloadBackgroundMusic(const std::string& filePath);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    /// Only when music may play and it is not muted.
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    /// Called when the music finishes; the listener is not retained.
    void setBackgroundMusicCompletionListener(platform::Object* listener, SEL_MusicCompleted selector);

    bool mute() const override { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

    /// With `autoHandle`, follows the application's resign, activate and terminate notifications.
    void setResignBehavior(tAudioManagerResignBehavior behavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();

    /// Another program took the output: the session goes inactive and no OpenAL context is current.
    void audioSessionInterrupted();
    /// The output came back: reactivates the session (retrying up to 10 times, half a second apart)
    /// and makes the engine's context current again.
    void audioSessionResumed();
    /// The engine found no context to play in.
    void badAlContextHandler();
    bool interrupted() const { return interrupted_; }

    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* source) override;

protected:
    ~CDAudioManager() override;

private:
    void beginInterruption() override;
    void endInterruptionWithFlags(unsigned flags) override;

    platform::Ref<CDSoundEngine> soundEngine_;
    CDLongAudioSource* backgroundMusic_ = nullptr;
    std::vector<platform::Ref<CDLongAudioSource>> audioSourceChannels_;
    platform::AudioSessionCategory audioSessionCategory_ = platform::AudioSessionCategory::SoloAmbient;
    int mode_ = kAMM_EffectsAndMusicUnlessOtherAudio;
    SEL_MusicCompleted backgroundMusicCompletionSelector_ = nullptr;
    platform::Object* backgroundMusicCompletionListener_ = nullptr;
    bool willPlayBackgroundMusic_ = false;
    bool mute_ = false;
    bool resigned_ = false;
    bool interrupted_ = false;
    bool audioSessionActive_ = false;
    bool enabled_ = true;
    bool isObservingAppEvents_ = false;
    tAudioManagerResignBehavior resignBehavior_ = kAMRBDoNothing;
};

}  // namespace nimbrelsound
