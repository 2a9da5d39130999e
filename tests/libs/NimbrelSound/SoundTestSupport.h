#pragma once

#include <AL/al.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "libs/NimbrelSound/CDSoundEngine.h"
#include "platform/foundation/Ref.h"

namespace soundtests {

/// Mono 16-bit samples of a 440 Hz tone at 22050 Hz.
inline std::vector<int16_t> tonePCM(double seconds, double amplitude = 0.5) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(amplitude * 32767 * std::sin(2 * M_PI * 440.0 * double(i) / 22050));
    }
    return samples;
}

/// Loads a tone into the buffer; true when the engine took it.
inline bool loadTone(nimbrelsound::CDSoundEngine& engine, int soundId, double seconds = 1.0) {
    const std::vector<int16_t> pcm = tonePCM(seconds);
    return engine.loadBufferFromData(soundId, pcm.data(), AL_FORMAT_MONO16,
                                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), 22050);
}

}  // namespace soundtests
