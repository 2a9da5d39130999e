#include "libs/NimbrelSound/CDOpenALSupport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "platform/audio/AudioFile.h"
#include "platform/bytes/Text.h"
#include "platform/foundation/Log.h"

namespace nimbrelsound {

namespace {

/// Bytes read at a time: a whole number of frames of every format taken.
constexpr size_t kChunkBytes = 64 * 1024;

/// Reads the samples of the file at `path` chunk by chunk until it ends, since the length a header
/// claims may be false, and no further than an effect may be. `read(into, bytes)` answers how many
/// bytes it read (0 at the end) or -1 on an error.
std::optional<std::vector<unsigned char>> readWhole(
    const std::string& path, const std::function<int64_t(unsigned char*, size_t)>& read) {
    std::vector<unsigned char> pcm;
    for (;;) {
        const size_t used = pcm.size();
        if (used > kMaximumEffectBytes) {
            platform::logMessage("CDOpenALSupport: %s decodes to more than the %zu bytes an effect may have",
                                 path.c_str(), kMaximumEffectBytes);
            return std::nullopt;
        }
        pcm.resize(used + kChunkBytes);
        const int64_t got = read(pcm.data() + used, kChunkBytes);
        if (got < 0) return std::nullopt;
        pcm.resize(used + static_cast<size_t>(got));
        if (got == 0) return pcm;
    }
}

ALenum openALFormat(int channels, int bits) {
    if (channels == 1) return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

}  // namespace

std::optional<CDAudioData> CDGetOpenALAudioData(const std::string& path) {
    const std::string extension =
        platform::bytes::asciiLowercased(std::filesystem::path(path).extension().string());
    if (extension.empty() || extension == ".wav") return CDloadWaveAudioData(path);
    return CDloadCafAudioData(path);
}

std::optional<CDAudioData> CDloadWaveAudioData(const std::string& path) {
    const auto file = platform::AudioFile::open(path);
    if (!file) return std::nullopt;
    const platform::AudioStreamFormat& format = file->format();
    if (format.channels < 1 || format.channels > 2 || !format.linearPCM || format.bigEndian ||
        (format.bitsPerChannel != 8 && format.bitsPerChannel != 16)) {
        return std::nullopt;
    }
    auto pcm = readWhole(
        path, [&](unsigned char* into, size_t bytes) { return int64_t(file->readBytes(into, bytes)); });
    if (!pcm) return std::nullopt;
    CDAudioData data;
    data.pcm = std::move(*pcm);
    // A file cut short may end inside a frame; OpenAL takes whole frames only.
    const auto bytesPerFrame = static_cast<size_t>(format.channels * format.bitsPerChannel / 8);
    data.pcm.resize(data.pcm.size() - data.pcm.size() % bytesPerFrame);
    data.format = openALFormat(format.channels, format.bitsPerChannel);
    data.rateHz = static_cast<ALsizei>(format.sampleRate);
    return data;
}

std::optional<CDAudioData> CDloadCafAudioData(const std::string& path) {
    const auto file = platform::AudioFile::open(path);
    if (!file || file->format().channels < 1 || file->format().channels > 2) return std::nullopt;
    const int channels = file->format().channels;
    const size_t bytesPerFrame = channels * sizeof(int16_t);
    auto pcm = readWhole(path, [&](unsigned char* into, size_t bytes) {
        const int64_t frames =
            file->readFrames16(reinterpret_cast<int16_t*>(into), static_cast<int64_t>(bytes / bytesPerFrame));
        return frames < 0 ? frames : frames * static_cast<int64_t>(bytesPerFrame);
    });
    if (!pcm) return std::nullopt;
    CDAudioData data;
    data.pcm = std::move(*pcm);
    data.format = openALFormat(channels, 16);
    data.rateHz = static_cast<ALsizei>(file->format().sampleRate);
    return data;
}

}  // namespace nimbrelsound
