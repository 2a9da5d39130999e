#pragma once

#include <string>

#include "libs/NimbrelSound/CDAudioProtocols.h"
#include "libs/NimbrelSound/CDPropertyModifier.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrelsound {

class CDLongAudioSource;

/// Told what a channel went through (both optional).
class CDLongAudioSourceDelegate {
public:
    virtual ~CDLongAudioSourceDelegate() = default;
    virtual void cdAudioSourceDidFinishPlaying(CDLongAudioSource* /*source*/) {}
    virtual void cdAudioSourceFileDidChange(CDLongAudioSource* /*source*/) {}
};

/// One long-audio channel (music): a file played by the platform's audio player, with a volume
/// that outlasts the file, mute, enable and loops.
class CDLongAudioSource : public platform::Object,
                          public platform::AudioPlayerDelegate,
                          public CDAudioInterruptProtocol {
public:
    /// `backgroundMusic`: this is the manager's music channel.
    explicit CDLongAudioSource(bool backgroundMusic) : backgroundMusic_(backgroundMusic) {}

    /// Loads the file (resolved in the bundle). The file already loaded is paused and rewound
    /// instead. False, with nothing loaded and the name forgotten, when it cannot be opened.
    [[nodiscard]] bool load(const std::string& filePath);
    /// Plays from where it stands, unless disabled.
    void play();
    void resume();
    void pause();
    void stop();
    void rewind();
    bool isPlaying() const;

    float volume() const { return volume_; }
    /// Kept for files loaded later; heard at once unless muted.
    void setVolume(float volume);
    /// -1 without end, 0 once, n: n more times.
    int numberOfLoops() const { return numberOfLoops_; }
    void setNumberOfLoops(int loops);

    bool mute() const override { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const override { return enabled_; }
    /// Disabling pauses and rewinds.
    void setEnabled(bool enabled) override;

    /// Not retained.
    void setDelegate(CDLongAudioSourceDelegate* delegate) { delegate_ = delegate; }
    bool backgroundMusic() const { return backgroundMusic_; }
    /// 0: nothing loaded; 1: loaded.
    int state() const { return state_; }
    const std::string& audioSourceFilePath() const { return audioSourceFilePath_; }
    platform::AudioPlayer* audioSourcePlayer() const { return audioSourcePlayer_; }

    /// Was playing when the application resigned.
    bool systemPaused = false;

protected:
    ~CDLongAudioSource() override;

private:
    void audioPlayerDidFinishPlaying(platform::AudioPlayer* player, bool successfully) override;
    void audioPlayerEndInterruption(platform::AudioPlayer* player) override;
    void dropPlayer();
    /// What the player should sound at: nothing while muted.
    float audibleVolume() const { return mute_ ? 0.0f : volume_; }

    platform::Ref<platform::AudioPlayer> audioSourcePlayer_;
    std::string audioSourceFilePath_;
    int numberOfLoops_ = 0;
    float volume_ = 1.0f;
    CDLongAudioSourceDelegate* delegate_ = nullptr;
    bool mute_ = false;
    bool enabled_ = true;
    bool backgroundMusic_;
    int state_ = 0;
};

/// Fades a channel's volume; stopping pauses it.
using CDLongAudioSourceFader =
    CDTargetPropertyModifier<CDLongAudioSource, &CDLongAudioSource::setVolume, &CDLongAudioSource::pause>;

}  // namespace nimbrelsound
