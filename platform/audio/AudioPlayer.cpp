#include "platform/audio/AudioPlayer.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include <chrono>
#include <utility>
#include <vector>

#include "platform/audio/AudioOutputDevice.h"
#include "platform/foundation/Failure.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {
constexpr int kQueuedBuffers = 4;
constexpr int64_t kFramesPerBuffer = 4096;
/// How often a playing stream looks for spent buffers (each holds about 90 ms of sound).
constexpr auto kRefillInterval = std::chrono::milliseconds(10);
}  // namespace

AudioPlayer* AudioPlayer::audioPlayerWithContentsOfFile(const std::string& path, std::string* error) {
    std::unique_ptr<AudioFile> file = AudioFile::open(path);
    if (!file) {
        return fail<AudioPlayer*>(error, "cannot read the sound file " + path);
    }
    if (file->format().channels < 1 || file->format().channels > 2) {
        return fail<AudioPlayer*>(error, "more channels than two in " + path);
    }
    ALCdevice* device = AudioOutputDevice::acquire();
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (!context) {
        AudioOutputDevice::release(device);
        return fail<AudioPlayer*>(error, "no sound output");
    }
    return autoreleased(new AudioPlayer(std::move(file), device, context));
}

AudioPlayer::AudioPlayer(std::unique_ptr<AudioFile> file, ALCdevice* device, ALCcontext* context)
    : file_(std::move(file)),
      device_(device),
      context_(context),
      duration_(file_->format().sampleRate > 0 ? file_->lengthInFrames() / file_->format().sampleRate : 0),
      lifeline_(std::make_shared<AudioPlayer*>(this)) {
    AudioSession::sharedInstance().addInterruptible(this);
    worker_ = std::thread([this] { stream(); });
}

AudioPlayer::~AudioPlayer() {
    AudioSession::sharedInstance().removeInterruptible(this);
    *lifeline_ = nullptr;
    change([this] { quit_ = true; });
    worker_.join();
    alcDestroyContext(context_);
    AudioOutputDevice::release(device_);
}

void AudioPlayer::change(const std::function<void()>& update) {
    {
        std::lock_guard lock(mutex_);
        update();
        changed_ = true;
    }
    wake_.notify_one();
}

bool AudioPlayer::prepareToPlay() {
    change([this] { prepared_ = true; });
    return true;
}

bool AudioPlayer::play() {
    change([this] { playing_ = true; });
    return true;
}

void AudioPlayer::pause() {
    change([this] { playing_ = false; });
}

void AudioPlayer::stop() {
    change([this] { playing_ = false; });
}

bool AudioPlayer::isPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

void AudioPlayer::setCurrentTime(double seconds) {
    change([this, seconds] { seekTo_ = seconds; });
}

float AudioPlayer::volume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

void AudioPlayer::setVolume(float volume) {
    change([this, volume] { volume_ = volume; });
}

int AudioPlayer::numberOfLoops() const {
    std::lock_guard lock(mutex_);
    return numberOfLoops_;
}

void AudioPlayer::setNumberOfLoops(int loops) {
    change([this, loops] { numberOfLoops_ = loops; });
}

void AudioPlayer::sessionInterruptionBegan() {
    if (!isPlaying()) return;
    pause();
    interrupted_ = true;
    if (delegate_) delegate_->audioPlayerBeginInterruption(this);
}

void AudioPlayer::sessionInterruptionEnded() {
    if (!interrupted_) return;
    interrupted_ = false;
    if (delegate_) delegate_->audioPlayerEndInterruption(this);
}

void AudioPlayer::announceFinished(bool successfully) {
    RunLoop::main().perform([lifeline = lifeline_, successfully] {
        AudioPlayer* player = *lifeline;
        if (player && player->delegate_) player->delegate_->audioPlayerDidFinishPlaying(player, successfully);
    });
}

void AudioPlayer::stream() {
    alcSetThreadContext(context_);
    ALuint source = 0;
    alGenSources(1, &source);
    std::vector<ALuint> idle(kQueuedBuffers);
    alGenBuffers(kQueuedBuffers, idle.data());

    const int channels = file_->format().channels;
    const ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    const auto rate = static_cast<ALsizei>(file_->format().sampleRate);
    std::vector<int16_t> chunk(kFramesPerBuffer * channels);
    int loopsDone = 0;
    // The frame the file stands at. A file that ends short of the frames its header promises, or
    // that cannot be decoded, is damaged: it ends there whatever the loops, which may still change
    // after the player was prepared.
    int64_t position = 0;
    bool damaged = false;

    const auto reclaim = [&](ALenum which) {
        ALint count = 0;
        alGetSourcei(source, which, &count);
        for (; count > 0; --count) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            idle.push_back(buffer);
        }
    };
    // A seek the file refuses leaves it where it was; the reads after it tell what is left.
    const auto moveTo = [&](int64_t frame) {
        if (file_->seekToFrame(frame)) position = frame;
        loopsDone = 0;
        damaged = false;
    };

    std::unique_lock lock(mutex_);
    while (!quit_) {
        // The controls are read under the lock; the file is decoded without it, so a control
        // never waits for the decoder.
        const std::optional<double> seekTo = std::exchange(seekTo_, std::nullopt);
        const bool playing = playing_;
        const bool filling = playing_ || prepared_;
        const float volume = volume_;
        const int numberOfLoops = numberOfLoops_;
        lock.unlock();

        if (seekTo) {
            alSourceStop(source);
            reclaim(AL_BUFFERS_PROCESSED);
            moveTo(static_cast<int64_t>(*seekTo * rate));
        }
        alSourcef(source, AL_GAIN, volume);
        reclaim(AL_BUFFERS_PROCESSED);
        // A whole file's end is read again at each pass, so loops set after it was reached count.
        bool endOfData = damaged;
        while (filling && !idle.empty() && !endOfData) {
            const int64_t frames = file_->readFrames16(chunk.data(), kFramesPerBuffer);
            if (frames > 0) {
                position += frames;
                alBufferData(idle.back(), format, chunk.data(),
                             static_cast<ALsizei>(frames * channels * sizeof(int16_t)), rate);
                alSourceQueueBuffers(source, 1, &idle.back());
                idle.pop_back();
            } else if (frames < 0 || position < file_->lengthInFrames()) {
                damaged = endOfData = true;
            } else if (position > 0 && (numberOfLoops < 0 || loopsDone < numberOfLoops)) {
                // A file that cannot be wound back to its start cannot play its loops whole.
                damaged = endOfData = !file_->seekToFrame(0);
                position = 0;
                ++loopsDone;
            } else {
                endOfData = true;
            }
        }
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        ALint queued = 0;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        if (playing && state != AL_PLAYING && queued > 0) {
            alSourcePlay(source);
        } else if (!playing && state == AL_PLAYING) {
            alSourcePause(source);
        }
        const bool played = playing && state != AL_PLAYING && queued == 0 && endOfData;

        lock.lock();
        // A control that came meanwhile is heard first; the end is seen again on the next pass.
        if (played && !changed_) {
            // Finished: the next play starts from the beginning.
            playing_ = false;
            announceFinished(!damaged);
            lock.unlock();
            moveTo(0);
            lock.lock();
        }
        if (playing_) {
            wake_.wait_for(lock, kRefillInterval);
        } else {
            wake_.wait(lock, [this] { return changed_; });
        }
        changed_ = false;
    }
    lock.unlock();
    alSourceStop(source);
    reclaim(AL_BUFFERS_PROCESSED);
    alDeleteSources(1, &source);
    alDeleteBuffers(static_cast<ALsizei>(idle.size()), idle.data());
    alcSetThreadContext(nullptr);
}

}  // namespace platform
