#pragma once

#include <AL/al.h>

#include <string>

#include "libs/NimbrelSound/CDAudioProtocols.h"
#include "libs/NimbrelSound/CDSoundSource.h"
#include "platform/foundation/Object.h"

namespace nimbrelsound {

/// The game's one way to sound: effects by file name (decoded on first use and kept until
/// unloaded) and one background-music channel, over the shared CDAudioManager.
class SimpleAudioEngine : public platform::Object, public CDAudioInterruptProtocol {
public:
    /// Made on first use. A second instance fails the assertion "Attempted to allocate a second
    /// instance of a singleton.".
    static SimpleAudioEngine* sharedEngine();
    /// Ends the manager and releases the facade; the next use makes new ones.
    static void end();

    SimpleAudioEngine();

    void preloadBackgroundMusic(const std::string& filePath);
    /// Looped.
    void playBackgroundMusic(const std::string& filePath) { playBackgroundMusic(filePath, true); }
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const;
    /// Kept for music loaded later.
    float backgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);

    /// The OpenAL source that plays, CDSoundMuted (the file cannot be loaded, or sound is off) or
    /// CDSoundNoSource.
    ALuint playEffect(const std::string& filePath) { return playEffect(filePath, 1.0f, 0.0f, 1.0f); }
    ALuint playEffect(const std::string& filePath, float pitch, float pan, float gain);
    void stopEffect(ALuint soundId);
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);
    /// An autoreleased source holding the file's sound, or nullptr.
    CDSoundSource* soundSourceForFile(const std::string& filePath);
    float effectsVolume() const;
    void setEffectsVolume(float volume);

    bool mute() const override { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

protected:
    ~SimpleAudioEngine() override;

private:
    bool mute_ = false;
    bool enabled_ = true;
};

}  // namespace nimbrelsound
