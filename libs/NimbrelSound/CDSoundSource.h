#pragma once

#include <AL/al.h>

#include "libs/NimbrelSound/CDAudioProtocols.h"
#include "platform/foundation/Object.h"

namespace nimbrelsound {

class CDSoundEngine;

/// One OpenAL source held for as long as this object lives: playSound never takes it meanwhile.
/// Made only by CDSoundEngine::soundSourceForSound; the engine must outlive it. Every property access
/// stores OpenAL's error in lastError.
class CDSoundSource : public platform::Object,
                      public CDAudioTransportProtocol,
                      public CDAudioInterruptProtocol {
public:
    ALuint sourceId() const { return sourceId_; }
    int soundId() const { return soundId_; }
    /// Attaches another buffer of the engine.
    void setSoundId(int soundId);
    float durationInSeconds() const;

    float pitch();
    void setPitch(float pitch);
    /// While muted, the gain that unmuting brings back.
    float gain();
    void setGain(float gain);
    /// Left (-1) to right (1).
    float pan();
    void setPan(float pan);
    bool looping();
    void setLooping(bool looping);
    bool isPlaying();

    /// Refused while disabled; a failure with no current OpenAL context posts "cdbadalcontext".
    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;

    bool mute() const override { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

    ALenum lastError() const { return lastError_; }

protected:
    ~CDSoundSource() override;

private:
    friend class CDSoundEngine;
    CDSoundSource(ALuint sourceId, int sourceIndex, CDSoundEngine* engine);
    int sourceIndex() const { return sourceIndex_; }
    /// Stores OpenAL's error and answers whether there was none.
    bool noError();

    ALenum lastError_ = AL_NO_ERROR;
    ALuint sourceId_;
    int sourceIndex_;
    CDSoundEngine* engine_;
    int soundId_ = -1;
    float preMuteGain_ = 1.0f;
    bool enabled_ = true;
    bool mute_ = false;
};

}  // namespace nimbrelsound
