/*
 * Plays short sound effects through OpenAL. The constructor opens a device and context, creates a
 * pool of sources and a growable table of buffers, and puts every source in group 0. loadBuffer
 * and loadBufferFromData fill a buffer slot by id. playSound takes a group's next free source in
 * rotation, binds the buffer and plays it, recording the binding so unloadBuffer can detach it
 * first. soundSourceForSound lends a source to a CDSoundSource and locks its slot so the rotation
 * skips it until that object is destroyed.
 */
#include "libs/NimbrelSound/CDSoundEngine.h"

#include <numeric>

#include "libs/NimbrelSound/CDAsynchBufferLoader.h"
#include "libs/NimbrelSound/CDOpenALSupport.h"
#include "libs/NimbrelSound/CDSoundSource.h"
#include "libs/NimbrelSound/CDUtilities.h"
#include "platform/audio/AudioOutputDevice.h"
#include "platform/foundation/NotificationCenter.h"

namespace nimbrelsound {

CDSoundEngine::CDSoundEngine() {
    // The table starts at kInitialBuffers entries even when OpenAL fails; their names are
    // generated only once a context exists, in initOpenAL.
    buffers_.resize(kInitialBuffers);
    // On failure functioning_ stays false and no groups exist, so validGroup rejects every group
    // id.
    if (!initOpenAL()) return;
    setUpSourceGroups({sourceTotal_});
    functioning_ = true;
    // Not muted yet, so this reads the live listener gain.
    preMuteGain_ = masterGain();
    testGetGain();
}

CDSoundEngine::~CDSoundEngine() {
    // The loader thread is joined first so it never uses a destroyed engine.
    if (asynchLoader_.joinable()) asynchLoader_.join();
    if (!functioning_) return;
    // The names below belong to this engine's context, which may not be the current one.
    ALCcontext* previous = alcGetCurrentContext();
    alcMakeContextCurrent(context_);
    stopAllSounds();
    for (int i = 0; i < sourceTotal_; ++i) {
        // Each source's buffer is detached before the source is deleted, and sources go before
        // buffers, as OpenAL will not delete a buffer still attached to a source.
        alSourcei(sources_[i].alSourceName, AL_BUFFER, 0);
        alDeleteSources(1, &sources_[i].alSourceName);
    }
    for (BufferInfo& buffer : buffers_) alDeleteBuffers(1, &buffer.alBufferName);
    // Restores the previously current context, unless that was this one, which is about to be
    // destroyed.
    alcMakeContextCurrent(previous == context_ ? nullptr : previous);
    alcDestroyContext(context_);
    platform::AudioOutputDevice::release(device_);
}

void CDSoundEngine::setMixerSampleRate(float rate) { mixerSampleRate_ = rate; }

bool CDSoundEngine::initOpenAL() {
    device_ = platform::AudioOutputDevice::acquire();
    if (!device_) return false;
    // The mixing rate is asked of the context, the portable form of a mixer-rate setting.
    const ALCint attributes[] = {ALC_FREQUENCY, static_cast<ALCint>(mixerSampleRate_), 0};
    context_ = alcCreateContext(device_, attributes);
    // Without a context the device is released here, because the destructor returns early when
    // functioning_ is false.
    if (!context_) {
        platform::AudioOutputDevice::release(device_);
        device_ = nullptr;
        return false;
    }
    // The buffer and source names below are created in this context, so it must be current first.
    alcMakeContextCurrent(context_);
    generateBuffers(0);
    generateSources();
    alGetError();
    return true;
}

void CDSoundEngine::generateSources() {
    // All kSourceLimit entries exist, but only the first sourceTotal_ hold real sources.
    sources_.assign(kSourceLimit, SourceInfo{});
    alGetError();
    // OpenAL may give fewer sources than asked for: the engine works with those it got.
    while (sourceTotal_ < kSourceLimit) {
        SourceInfo& source = sources_[sourceTotal_];
        alGenSources(1, &source.alSourceName);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(source.alSourceName, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &source.alSourceName);
            break;
        }
        source.isUsable = true;
        ++sourceTotal_;
    }
}

void CDSoundEngine::generateBuffers(size_t startIndex) {
    for (size_t i = startIndex; i < buffers_.size(); ++i) {
        BufferInfo& buffer = buffers_[i];
        alGetError();
        alGenBuffers(1, &buffer.alBufferName);
        // A slot whose name could not be generated is Failed; only Loaded slots are played or
        // reported.
        buffer.loadState = alGetError() == AL_NO_ERROR ? LoadState::Empty : LoadState::Failed;
    }
}

void CDSoundEngine::testGetGain() {
    // Without a source there is nothing to probe with.
    if (sourceTotal_ == 0) return;
    const ALuint probe = sources_[0].alSourceName;
    alSourcef(probe, AL_GAIN, 0.0f);
    alSourcef(probe, AL_GAIN, 0.7f);
    ALfloat read = 0;
    alGetSourcef(probe, AL_GAIN, &read);
    // Exact comparison: true only when OpenAL returns exactly the float that was set.
    getGainWorks_ = read == 0.7f;
}

void CDSoundEngine::setUpSourceGroups(const std::vector<int>& definitions) {
    sourceGroups_.clear();
    int first = 0;
    for (int count : definitions) {
        SourceGroup group;
        group.sourceCount = count;
        // Groups take consecutive runs of source indices, each stored shifted left with bit 0
        // clear. Example: definitions {2, 3} give slots {0, 2} and {4, 6, 8}, that is sources 0-1
        // and 2-4.
        for (int k = 0; k < count; ++k) group.slotStatus.push_back((first + k) << 1);
        first += count;
        sourceGroups_.push_back(std::move(group));
    }
}

bool CDSoundEngine::defineSourceGroups(const std::vector<int>& sourceGroupDefinitions) {
    if (!functioning_) return false;
    for (int count : sourceGroupDefinitions) {
        // A negative size is refused before anything is stopped.
        if (count < 0) return false;
    }
    // Summed as long. A total below sourceTotal_ leaves the last sources in no group, and a size
    // of zero makes a group that never yields a source.
    if (std::accumulate(sourceGroupDefinitions.begin(), sourceGroupDefinitions.end(), 0L) > sourceTotal_) {
        return false;
    }
    // Everything stops because the slots and their rotation cursors are rebuilt.
    stopAllSounds();
    setUpSourceGroups(sourceGroupDefinitions);
    return true;
}

bool CDSoundEngine::validGroup(int sourceGroupId) const {
    return sourceGroupId >= 0 && sourceGroupId < sourceGroupTotal();
}

bool CDSoundEngine::validBufferIndex(int soundId) const { return soundId >= 0 && soundId < bufferTotal(); }

void CDSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible) {
    if (validGroup(sourceGroupId)) sourceGroups_[sourceGroupId].interruptProtected = isNonInterruptible;
}

void CDSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled) {
    if (!validGroup(sourceGroupId)) return;
    sourceGroups_[sourceGroupId].silenced = !enabled;
    if (!enabled) stopSourceGroup(sourceGroupId);
}

bool CDSoundEngine::sourceGroupEnabled(int sourceGroupId) const {
    return validGroup(sourceGroupId) && !sourceGroups_[sourceGroupId].silenced;
}

int CDSoundEngine::sourceIndexForSourceGroup(int sourceGroupId) {
    SourceGroup& group = sourceGroups_[sourceGroupId];
    // A group of size zero has no slots to scan.
    if (group.sourceCount == 0) return -1;
    // Scans at most one full turn from the cursor, wrapping at sourceCount. Example: with 3 slots
    // and searchStart 2, slots 2, 0, 1 are visited.
    int cursor = group.searchStart;
    do {
        const int status = group.slotStatus[cursor];
        // Bit 0 set means a CDSoundSource holds the slot, so it is skipped.
        bool take = (status & 1) == 0;
        // A protected group also skips sources still playing. An unprotected group may take a
        // playing source, which playSound then stops.
        if (take && group.interruptProtected) {
            ALint state = 0;
            alGetSourcei(sources_[status >> 1].alSourceName, AL_SOURCE_STATE, &state);
            take = state != AL_PLAYING;
        }
        if (take) {
            // The cursor moves just past the slot taken, so successive calls cycle through the
            // group's sources.
            group.searchStart = cursor + 1 == group.sourceCount ? 0 : cursor + 1;
            return status >> 1;
        }
        cursor = cursor + 1 == group.sourceCount ? 0 : cursor + 1;
    } while (cursor != group.searchStart);
    // Every slot was held, or still playing in a protected group.
    return -1;
}

void CDSoundEngine::stopSourceIfPlaying(ALuint sourceName) {
    ALint state = 0;
    alGetSourcei(sourceName, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourceStop(sourceName);
}

void CDSoundEngine::reportIfContextLost() {
    if (!alcGetCurrentContext()) {
        platform::NotificationCenter::defaultCenter().postNotification(kCDBadAlContextNotification);
    }
}

ALuint CDSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain,
                                bool loop) {
    // These cases answer CDSoundMuted, a value apart from CDSoundNoSource.
    if (!enabled_ || !functioning_ || !validBufferIndex(soundId) ||
        buffers_[soundId].loadState != LoadState::Loaded) {
        return CDSoundMuted;
    }
    if (!validGroup(sourceGroupId)) return CDSoundNoSource;
    if (sourceGroups_[sourceGroupId].silenced) return CDSoundMuted;
    const int sourceIndex = sourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex < 0) return CDSoundNoSource;

    SourceInfo& source = sources_[sourceIndex];
    const ALuint bufferName = buffers_[soundId].alBufferName;
    alGetError();
    // OpenAL refuses to change the buffer of a playing source, so the source is stopped first.
    stopSourceIfPlaying(source.alSourceName);
    alSourcei(source.alSourceName, AL_BUFFER, static_cast<ALint>(bufferName));
    alSourcef(source.alSourceName, AL_PITCH, pitch);
    alSourcei(source.alSourceName, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source.alSourceName, AL_GAIN, gain);
    // Pan is the source's x position, with y and z at zero.
    alSource3f(source.alSourceName, AL_POSITION, pan, 0.0f, 0.0f);
    // Errors from the property calls are cleared so lastErrorCode_ reflects alSourcePlay alone.
    alGetError();
    alSourcePlay(source.alSourceName);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ == AL_NO_ERROR) {
        // Recorded so unloadBuffer knows which sources to detach before deleting this buffer.
        source.boundBuffer = bufferName;
        return source.alSourceName;
    }
    reportIfContextLost();
    return CDSoundNoSource;
}

void CDSoundEngine::stopSound(ALuint sourceId) {
    if (functioning_) alSourceStop(sourceId);
}

void CDSoundEngine::stopSourceGroup(int sourceGroupId) {
    if (!functioning_ || !validGroup(sourceGroupId)) return;
    // Stops every source of the group, including those held by a CDSoundSource.
    for (int status : sourceGroups_[sourceGroupId].slotStatus)
        alSourceStop(sources_[status >> 1].alSourceName);
}

void CDSoundEngine::stopAllSounds() {
    // When OpenAL never opened, sourceTotal_ is 0 and nothing is called.
    for (int i = 0; i < sourceTotal_; ++i) alSourceStop(sources_[i].alSourceName);
}

bool CDSoundEngine::loadBuffer(int soundId, const std::string& filePath) {
    const std::optional<CDAudioData> data =
        CDGetOpenALAudioData(CDUtilities::fullPathFromRelativePath(filePath));
    // An unreadable file still goes through loadBufferFromData with null data, so the table grows
    // to reach the id and the slot is marked Failed.
    if (!data) return loadBufferFromData(soundId, nullptr, 0, 0, 0);
    return loadBufferFromData(soundId, data->pcm.data(), data->format, static_cast<ALsizei>(data->pcm.size()),
                              data->rateHz);
}

bool CDSoundEngine::loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size,
                                       ALsizei freq) {
    if (!functioning_ || soundId < 0) return false;
    if (soundId >= bufferTotal()) {
        // Grows in whole steps of kBufferIncrement until the id fits. Example: with 64 slots, id
        // 64 adds 16 (to 80), and id 90 adds ((90-64)/16 + 1) * 16 = 32 (to 96).
        const int increment = ((soundId - bufferTotal()) / kBufferIncrement + 1) * kBufferIncrement;
        const size_t first = buffers_.size();
        buffers_.resize(first + increment);
        generateBuffers(first);
    }
    BufferInfo& buffer = buffers_[soundId];
    if (!soundData) {
        buffer.loadState = LoadState::Failed;
        return false;
    }
    // A Loaded or Failed slot is unloaded first, which detaches its sources and gives it a fresh
    // name; if that fails nothing is loaded.
    if (buffer.loadState != LoadState::Empty && !unloadBuffer(soundId)) return false;
    alGetError();
    alBufferData(buffer.alBufferName, format, soundData, size, freq);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) {
        buffer.loadState = LoadState::Failed;
        return false;
    }
    // Format, size and rate are stored only on success; the size, rate and duration queries read
    // them.
    buffer.alFormat = format;
    buffer.byteSize = size;
    buffer.rateHz = freq;
    buffer.loadState = LoadState::Loaded;
    return true;
}

bool CDSoundEngine::unloadBuffer(int soundId) {
    if (!functioning_ || !validBufferIndex(soundId)) return false;
    BufferInfo& buffer = buffers_[soundId];
    // Only sources recorded as bound to this buffer are stopped and detached; boundBuffer is
    // cleared only when detaching succeeded.
    for (int i = 0; i < sourceTotal_; ++i) {
        SourceInfo& source = sources_[i];
        if (source.boundBuffer != buffer.alBufferName) continue;
        alSourceStop(source.alSourceName);
        alGetError();
        alSourcei(source.alSourceName, AL_BUFFER, 0);
        if (alGetError() == AL_NO_ERROR) source.boundBuffer = 0;
    }
    alGetError();
    // The name is deleted and a new one generated, so the id stays usable and comes back Empty. If
    // either step fails the slot is Failed and false is returned.
    alDeleteBuffers(1, &buffer.alBufferName);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) {
        buffer.loadState = LoadState::Failed;
        return false;
    }
    alGenBuffers(1, &buffer.alBufferName);
    lastErrorCode_ = alGetError();
    buffer.loadState = lastErrorCode_ == AL_NO_ERROR ? LoadState::Empty : LoadState::Failed;
    return buffer.loadState == LoadState::Empty;
}

void CDSoundEngine::loadBuffersAsynchronously(
    const std::vector<platform::Ref<CDBufferLoadRequest>>& loadRequests) {
    // The lock serialises concurrent calls, and a running loader is joined before the next starts,
    // so at most one loader thread exists.
    std::lock_guard lock(asynchLoadLock_);
    asynchLoadProgress_ = 0.0f;
    if (asynchLoader_.joinable()) asynchLoader_.join();
    asynchLoader_ =
        std::thread([loader = CDAsynchBufferLoader(loadRequests, this)]() mutable { loader.main(); });
}

bool CDSoundEngine::validateBufferId(int soundId) const {
    return validBufferIndex(soundId) && buffers_[soundId].loadState == LoadState::Loaded;
}

int CDSoundEngine::bufferSizeInBytes(int soundId) const {
    return validateBufferId(soundId) ? buffers_[soundId].byteSize : -1;
}

int CDSoundEngine::bufferFrequencyInHertz(int soundId) const {
    return validateBufferId(soundId) ? buffers_[soundId].rateHz : -1;
}

float CDSoundEngine::bufferDurationInSeconds(int soundId) const {
    if (!validateBufferId(soundId)) return -1.0f;
    const BufferInfo& buffer = buffers_[soundId];
    float factor = 0.0f;
    // The factor is 1 over the bytes per sample frame. Example: 88200 bytes of AL_FORMAT_MONO16 at
    // 44100 Hz give 88200 / 44100 * 0.5 = 1 second. A format not listed leaves the factor at 0, so
    // the duration is 0.
    switch (buffer.alFormat) {
        case AL_FORMAT_MONO8:
            factor = 1.0f;
            break;
        case AL_FORMAT_MONO16:
        case AL_FORMAT_STEREO8:
            factor = 0.5f;
            break;
        case AL_FORMAT_STEREO16:
            factor = 0.25f;
            break;
    }
    return float(buffer.byteSize) / float(buffer.rateHz) * factor;
}

CDSoundSource* CDSoundEngine::soundSourceForSound(int soundId, int sourceGroupId) {
    if (!functioning_ || !validGroup(sourceGroupId)) return nullptr;
    const int sourceIndex = sourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex < 0) return nullptr;
    // The slot is locked before the object exists, so playSound cannot take the source meanwhile.
    // If attaching fails, the object is released; CDSoundSource's destructor is what unlocks the
    // slot.
    lockSource(sourceIndex, true);
    auto* soundSource = new CDSoundSource(sources_[sourceIndex].alSourceName, sourceIndex, this);
    if (!soundSourceAttachToBuffer(soundSource, soundId)) {
        soundSource->release();
        return nullptr;
    }
    // Resets whatever an earlier user of this source left set.
    soundSource->setPitch(1.0f);
    soundSource->setPan(0.0f);
    soundSource->setGain(1.0f);
    soundSource->setLooping(false);
    return platform::autoreleased(soundSource);
}

void CDSoundEngine::lockSource(int sourceIndex, bool lock) {
    // Stops at the first slot holding the index; groups take disjoint ranges, so a source sits in
    // at most one slot. Example: source 5 is status 10, and 11 when locked.
    for (SourceGroup& group : sourceGroups_) {
        for (int& status : group.slotStatus) {
            if (status >> 1 != sourceIndex) continue;
            status = lock ? status | 1 : status & ~1;
            return;
        }
    }
}

bool CDSoundEngine::soundSourceAttachToBuffer(CDSoundSource* soundSource, int soundId) {
    // Only the index is checked, so an Empty or Failed buffer can be attached.
    if (!validBufferIndex(soundId)) return false;
    SourceInfo& source = sources_[soundSource->sourceIndex()];
    const ALuint bufferName = buffers_[soundId].alBufferName;
    stopSourceIfPlaying(source.alSourceName);
    alGetError();
    alSourcei(source.alSourceName, AL_BUFFER, static_cast<ALint>(bufferName));
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) return false;
    source.boundBuffer = bufferName;
    // soundId_ changes only on success, so a failed setSoundId keeps the old id.
    soundSource->soundId_ = soundId;
    return true;
}

float CDSoundEngine::masterGain() const {
    // While muted the listener is at zero, so the stored gain is answered instead.
    if (mute_) return preMuteGain_;
    ALfloat gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void CDSoundEngine::setMasterGain(float gain) {
    if (mute_) {
        // Held until unmuting applies it.
        preMuteGain_ = gain;
    } else {
        alListenerf(AL_GAIN, gain);
    }
}

void CDSoundEngine::setMute(bool mute) {
    if (mute == mute_) return;
    if (mute) {
        // Read before mute_ changes, so this is the live listener gain.
        preMuteGain_ = masterGain();
        alListenerf(AL_GAIN, 0.0f);
    } else {
        alListenerf(AL_GAIN, preMuteGain_);
    }
    mute_ = mute;
}

void CDSoundEngine::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // While disabled, playSound answers CDSoundMuted.
    if (!enabled) stopAllSounds();
}

}  // namespace nimbrelsound
