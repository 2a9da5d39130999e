#pragma once

#include <AL/al.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nimbrelsound {

/// Decoded sound, ready for alBufferData.
struct CDAudioData {
    std::vector<unsigned char> pcm;
    ALenum format = 0;
    ALsizei rateHz = 0;
};

/// The most decoded bytes an effect may have: a minute and a half of CD-quality stereo. Effects last
/// seconds and are held whole in memory; music is streamed and never comes here.
inline constexpr size_t kMaximumEffectBytes = size_t{16} << 20;

/// Decodes a sound file: a ".wav" file (any case) or one without an extension through
/// CDloadWaveAudioData, every other one through CDloadCafAudioData. A sound that decodes to more than
/// kMaximumEffectBytes is refused with a log line.
std::optional<CDAudioData> CDGetOpenALAudioData(const std::string& path);
/// Uncompressed little-endian 8- or 16-bit sound of one or two channels, taken as stored; anything
/// else is refused.
std::optional<CDAudioData> CDloadWaveAudioData(const std::string& path);
/// Any sound file the platform reads, compressed ones included, of one or two channels, decoded to
/// 16-bit samples.
std::optional<CDAudioData> CDloadCafAudioData(const std::string& path);

}  // namespace nimbrelsound
