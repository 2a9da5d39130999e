#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "libs/NimbrelSound/CDAudioProtocols.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrelsound {

class CDSoundSource;
class CDBufferLoadRequest;

/// playSound: nothing played because the engine is off or broken, the buffer is not loaded or the
/// group is silenced.
constexpr ALuint CDSoundMuted = 0xFEEDBAB;
/// playSound: no source could be had, or OpenAL refused to play.
constexpr ALuint CDSoundNoSource = 0xFEEDFAC;
/// The buffer manager's answer for a file that has no buffer.
constexpr int CDNoBuffer = -1;

/// Posted (object nil) when playing failed and no OpenAL context was current.
inline constexpr const char* kCDBadAlContextNotification = "cdbadalcontext";

/// Short sound effects: PCM decoded once into OpenAL buffers (a table indexed by buffer id) and
/// played on a fixed pool of up to 32 sources, divided into groups that hand out their sources in
/// rotation. An engine that could not open OpenAL is not functioning and refuses everything.
/// Threads: main thread only, except the asynchronous loader, which decodes on a thread of its own
/// (while it runs nothing else may load, unload or play).
class CDSoundEngine : public platform::Object, public CDAudioInterruptProtocol {
public:
    static constexpr int kSourceLimit = 32;
    static constexpr int kInitialBuffers = 64;
    static constexpr int kBufferIncrement = 16;

    /// Opens OpenAL on the default output, makes its context current, and prepares the buffers and
    /// sources, all in one group.
    CDSoundEngine();

    /// The mixing rate for engines made from now on (44100 Hz unless set).
    static void setMixerSampleRate(float rate);

    /// Plays a loaded buffer on the group's next free source. Answers the OpenAL source name, or
    /// CDSoundMuted / CDSoundNoSource.
    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    void stopSound(ALuint sourceId);
    void stopSourceGroup(int sourceGroupId);
    void stopAllSounds();

    /// Decodes a sound file (resolved in the bundle) into the buffer; false when it cannot.
    [[nodiscard]] bool loadBuffer(int soundId, const std::string& filePath);
    /// Copies PCM into the buffer, growing the table to reach the id.
    [[nodiscard]] bool loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size,
                                          ALsizei freq);
    /// Empties the buffer (stopping and detaching the sources that use it); the id stays usable.
    bool unloadBuffer(int soundId);
    /// Loads each request's file on a thread of its own; progress goes from 0 to 1.
    void loadBuffersAsynchronously(const std::vector<platform::Ref<CDBufferLoadRequest>>& loadRequests);
    float asynchLoadProgress() const { return asynchLoadProgress_; }
    void setAsynchLoadProgress(float progress) { asynchLoadProgress_ = progress; }

    /// An id of the table whose buffer is loaded.
    bool validateBufferId(int soundId) const;
    int bufferSizeInBytes(int soundId) const;
    int bufferFrequencyInHertz(int soundId) const;
    float bufferDurationInSeconds(int soundId) const;
    int bufferTotal() const { return static_cast<int>(buffers_.size()); }

    /// Splits the sources into consecutive groups of these sizes (stopping everything first).
    /// Refused, keeping the groups as they are, when a size is negative or they add up to more
    /// sources than there are.
    bool defineSourceGroups(const std::vector<int>& sourceGroupDefinitions);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    /// A disabled group plays nothing; disabling stops its sources. Groups start enabled.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    bool sourceGroupEnabled(int sourceGroupId) const;
    int sourceGroupTotal() const { return static_cast<int>(sourceGroups_.size()); }
    int sourceTotal() const { return sourceTotal_; }

    /// An autoreleased object holding one of the group's sources (taken out of the rotation while it
    /// lives) with the buffer attached; nullptr when none can be had.
    CDSoundSource* soundSourceForSound(int soundId, int sourceGroupId);

    /// The listener gain (while muted, the gain that unmuting brings back).
    float masterGain() const;
    void setMasterGain(float gain);

    bool mute() const override { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

    ALCcontext* openALContext() const { return context_; }
    bool functioning() const { return functioning_; }
    ALenum lastErrorCode() const { return lastErrorCode_; }
    /// Whether OpenAL answers back a source gain that was set (probed at start).
    bool getGainWorks() const { return getGainWorks_; }

protected:
    ~CDSoundEngine() override;

private:
    friend class CDSoundSource;

    enum class LoadState { Empty, Loaded, Failed };
    struct BufferInfo {
        ALuint alBufferName = 0;
        LoadState loadState = LoadState::Empty;
        ALenum alFormat = 0;
        int byteSize = 0;
        int rateHz = 0;
    };
    struct SourceInfo {
        bool isUsable = false;
        ALuint alSourceName = 0;
        ALuint boundBuffer = 0;
    };
    struct SourceGroup {
        int searchStart = 0;
        int sourceCount = 0;
        bool silenced = false;
        bool interruptProtected = false;
        /// Source index shifted left by one; bit 0 set while a CDSoundSource holds it.
        std::vector<int> slotStatus;
    };

    [[nodiscard]] bool initOpenAL();
    void generateSources();
    void generateBuffers(size_t startIndex);
    void testGetGain();
    void setUpSourceGroups(const std::vector<int>& definitions);
    bool validGroup(int sourceGroupId) const;
    bool validBufferIndex(int soundId) const;
    /// The index of the group's next source to use, or -1.
    int sourceIndexForSourceGroup(int sourceGroupId);
    void lockSource(int sourceIndex, bool lock);
    bool soundSourceAttachToBuffer(CDSoundSource* soundSource, int soundId);
    void stopSourceIfPlaying(ALuint sourceName);
    /// Sends the notification when no context is current (the session took it).
    void reportIfContextLost();

    static inline float mixerSampleRate_ = 44100.0f;

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::vector<BufferInfo> buffers_;
    std::vector<SourceInfo> sources_;
    int sourceTotal_ = 0;
    std::vector<SourceGroup> sourceGroups_;
    bool mute_ = false;
    bool enabled_ = true;
    float preMuteGain_ = 1.0f;
    ALenum lastErrorCode_ = AL_NO_ERROR;
    bool functioning_ = false;
    std::atomic<float> asynchLoadProgress_{0.0f};
    bool getGainWorks_ = false;
    std::mutex asynchLoadLock_;
    std::thread asynchLoader_;
};

}  // namespace nimbrelsound
