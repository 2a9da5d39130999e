/*
 * Wraps one OpenAL source lent by CDSoundEngine. Each getter and setter calls OpenAL on sourceId_
 * and then noError, which stores OpenAL's error in lastError_. The engine locks the source's slot
 * before construction, and the destructor unlocks it, returning the source to its group's
 * rotation. Muting keeps the gain in preMuteGain_ and drives OpenAL's gain to zero.
 */
#include "libs/NimbrelSound/CDSoundSource.h"

#include "libs/NimbrelSound/CDSoundEngine.h"

namespace nimbrelsound {

CDSoundSource::CDSoundSource(ALuint sourceId, int sourceIndex, CDSoundEngine* engine)
    : sourceId_(sourceId), sourceIndex_(sourceIndex), engine_(engine) {
    // mute_ is still false, so this reads OpenAL's current gain.
    preMuteGain_ = gain();
}

CDSoundSource::~CDSoundSource() { engine_->lockSource(sourceIndex_, false); }

bool CDSoundSource::noError() {
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

// A failed attach keeps the old buffer and soundId.
void CDSoundSource::setSoundId(int soundId) { engine_->soundSourceAttachToBuffer(this, soundId); }

float CDSoundSource::durationInSeconds() const { return engine_->bufferDurationInSeconds(soundId_); }

float CDSoundSource::pitch() {
    ALfloat value = 0;
    alGetSourcef(sourceId_, AL_PITCH, &value);
    noError();
    return value;
}

void CDSoundSource::setPitch(float pitch) {
    alSourcef(sourceId_, AL_PITCH, pitch);
    noError();
}

float CDSoundSource::gain() {
    if (mute_) return preMuteGain_;
    ALfloat value = 0;
    alGetSourcef(sourceId_, AL_GAIN, &value);
    noError();
    return value;
}

void CDSoundSource::setGain(float gain) {
    // While muted only the stored gain changes, so OpenAL's gain stays at zero.
    if (mute_) {
        preMuteGain_ = gain;
        return;
    }
    alSourcef(sourceId_, AL_GAIN, gain);
    noError();
}

float CDSoundSource::pan() {
    ALfloat x = 0, y = 0, z = 0;
    alGetSource3f(sourceId_, AL_POSITION, &x, &y, &z);
    noError();
    // Pan is the x position; y and z are ignored.
    return x;
}

void CDSoundSource::setPan(float pan) {
    alSource3f(sourceId_, AL_POSITION, pan, 0.0f, 0.0f);
    noError();
}

bool CDSoundSource::looping() {
    ALint value = 0;
    alGetSourcei(sourceId_, AL_LOOPING, &value);
    noError();
    return value == AL_TRUE;
}

void CDSoundSource::setLooping(bool looping) {
    alSourcei(sourceId_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    noError();
}

bool CDSoundSource::isPlaying() {
    ALint state = 0;
    alGetSourcei(sourceId_, AL_SOURCE_STATE, &state);
    noError();
    return state == AL_PLAYING;
}

bool CDSoundSource::play() {
    if (!enabled_) return false;
    alSourcePlay(sourceId_);
    if (noError()) return true;
    // On failure the engine posts its notification if no context is current.
    engine_->reportIfContextLost();
    return false;
}

bool CDSoundSource::pause() {
    alSourcePause(sourceId_);
    return noError();
}

bool CDSoundSource::stop() {
    alSourceStop(sourceId_);
    return noError();
}

bool CDSoundSource::rewind() {
    alSourceRewind(sourceId_);
    return noError();
}

void CDSoundSource::setMute(bool mute) {
    if (mute == mute_) return;
    if (mute) {
        // Order matters: on mute, setGain must run while mute_ is still false to reach OpenAL; on
        // unmute, mute_ is cleared before setGain for the same reason.
        preMuteGain_ = gain();
        setGain(0.0f);
        mute_ = true;
    } else {
        mute_ = false;
        setGain(preMuteGain_);
    }
}

void CDSoundSource::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) stop();
}

}  // namespace nimbrelsound
