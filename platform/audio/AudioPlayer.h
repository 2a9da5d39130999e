#pragma once

#include <AL/alc.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/Object.h"

namespace platform {

class AudioPlayer;

/// Told on the main run loop what a player went through.
class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    /// The file played to its end (after its loops), or, not successfully, as far as it could be
    /// decoded: a file that ends short of the length its header promises is damaged, and its loops
    /// are not played. Not called for pause or stop.
    virtual void audioPlayerDidFinishPlaying(AudioPlayer* /*player*/, bool /*successfully*/) {}
    /// An interruption paused the player.
    virtual void audioPlayerBeginInterruption(AudioPlayer* /*player*/) {}
    /// The interruption that paused the player ended; the player stays paused until played.
    virtual void audioPlayerEndInterruption(AudioPlayer* /*player*/) {}
};

/// Plays one sound file (music) by streaming it through OpenAL from a thread of its own, so it
/// keeps time whatever the frame rate is. Each player has its own OpenAL context on the shared
/// output, so its volume is apart from the listener gain of the effects. Controls are called on the
/// main thread and take effect within a few milliseconds.
/// Threads: controls and the delegate on the main thread; the stream on a thread of its own, which
/// the controls reach through a lock the decoder never holds.
class AudioPlayer : public Object, private AudioSessionInterruptible {
public:
    /// An autoreleased player of the file; nullptr, with the reason in `error` when given, when the
    /// file cannot be read, has more than two channels, or there is no sound output.
    [[nodiscard]] static AudioPlayer* audioPlayerWithContentsOfFile(const std::string& path,
                                                                    std::string* error = nullptr);

    /// Not retained.
    void setDelegate(AudioPlayerDelegate* delegate) { delegate_ = delegate; }
    AudioPlayerDelegate* delegate() const { return delegate_; }

    /// Decodes the first part of the file ahead of play.
    bool prepareToPlay();
    /// Plays from the current position.
    bool play();
    /// Keeps the position.
    void pause();
    /// The same as pause here: the position is kept.
    void stop();
    bool isPlaying() const;

    /// Moves the play position (in seconds from the start); the loops start counting again.
    void setCurrentTime(double seconds);
    double duration() const { return duration_; }

    float volume() const;
    /// 0 (silent) to 1.
    void setVolume(float volume);
    /// How many times the file plays again after the first time; negative: without end.
    int numberOfLoops() const;
    void setNumberOfLoops(int loops);

protected:
    ~AudioPlayer() override;

private:
    AudioPlayer(std::unique_ptr<AudioFile> file, ALCdevice* device, ALCcontext* context);

    void sessionInterruptionBegan() override;
    void sessionInterruptionEnded() override;

    /// The worker: keeps the source's queue filled while playing.
    void stream();
    /// Runs on the worker with the lock held; `successfully` is false when the file could not be
    /// decoded to its end.
    void announceFinished(bool successfully);
    void change(const std::function<void()>& update);

    std::unique_ptr<AudioFile> file_;
    ALCdevice* device_;
    ALCcontext* context_;
    double duration_;
    AudioPlayerDelegate* delegate_ = nullptr;
    /// Cleared when the player goes, so a "finished" still queued on the run loop finds no one.
    std::shared_ptr<AudioPlayer*> lifeline_;
    bool interrupted_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool changed_ = false;
    bool quit_ = false;
    bool playing_ = false;
    bool prepared_ = false;
    std::optional<double> seekTo_;
    float volume_ = 1.0f;
    int numberOfLoops_ = 0;
    std::thread worker_;
};

}  // namespace platform
