#pragma once

#include <string>
#include <vector>

namespace platform {

/// How the program's sound mixes with other programs' sound.
enum class AudioSessionCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };

/// The end-of-interruption flag that says playing may resume.
constexpr unsigned AudioSessionInterruptionFlagShouldResume = 1;

/// Told when another program (or a call) takes the sound output and when it gives it back.
class AudioSessionDelegate {
public:
    virtual ~AudioSessionDelegate() = default;
    virtual void beginInterruption() {}
    virtual void endInterruptionWithFlags(unsigned /*flags*/) {}
};

/// Something that plays and is paused by an interruption (the music players).
class AudioSessionInterruptible {
public:
    virtual ~AudioSessionInterruptible() = default;
    virtual void sessionInterruptionBegan() = 0;
    virtual void sessionInterruptionEnded() = 0;
};

/// The program's audio session. There is no other program here, so what the system would decide
/// is set by hand: whether other audio is playing (no, at start), the output route, whether the
/// next activations fail, and when an interruption begins and ends.
class AudioSession {
public:
    static AudioSession& sharedInstance();

    /// Not retained.
    void setDelegate(AudioSessionDelegate* delegate) { delegate_ = delegate; }
    AudioSessionDelegate* delegate() const { return delegate_; }

    bool setCategory(AudioSessionCategory category);
    AudioSessionCategory category() const { return category_; }

    /// False (and no change) while failures are pending from failActivations.
    [[nodiscard]] bool setActive(bool active);
    bool isActive() const { return active_; }
    /// Makes the next `count` calls of setActive(true) fail.
    void failActivations(int count) { failingActivations_ = count; }

    bool otherAudioIsPlaying() const { return otherAudioPlaying_; }
    void setOtherAudioPlaying(bool playing) { otherAudioPlaying_ = playing; }

    /// The output the sound goes to ("Speaker"); empty while the ring switch silences the device.
    const std::string& audioRoute() const { return audioRoute_; }
    void setAudioRoute(const std::string& route) { audioRoute_ = route; }

    /// Another program takes the output: the delegate is told, then every playing member pauses.
    void beginInterruption();
    /// The output comes back: the delegate is told with the flags, then every member paused by the
    /// interruption.
    void endInterruption(unsigned flags);

    /// Members are not retained; they leave before they go away.
    void addInterruptible(AudioSessionInterruptible* member);
    void removeInterruptible(AudioSessionInterruptible* member);

private:
    AudioSession() = default;

    AudioSessionDelegate* delegate_ = nullptr;
    AudioSessionCategory category_ = AudioSessionCategory::SoloAmbient;
    bool active_ = false;
    int failingActivations_ = 0;
    bool otherAudioPlaying_ = false;
    std::string audioRoute_ = "Speaker";
    std::vector<AudioSessionInterruptible*> members_;
};

}  // namespace platform
