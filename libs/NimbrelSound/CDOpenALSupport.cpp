#include "libs/NimbrelSound/CDOpenALSupport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/audio/AudioFile.h"

namespace nimbrelsound {

namespace {

ALenum openALFormat(int channels, int bits) {
    if (channels == 1) return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

}  // namespace

std::optional<CDAudioData> CDGetOpenALAudioData(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (extension.empty() || extension == ".wav") return CDloadWaveAudioData(path);
    return CDloadCafAudioData(path);
}

std::optional<CDAudioData> CDloadWaveAudioData(const std::string& path) {
    const auto file = platform::AudioFile::open(path);
    if (!file) return std::nullopt;
    const platform::AudioStreamFormat& format = file->format();
    if (format.channels > 2 || !format.linearPCM || format.bigEndian ||
        (format.bitsPerChannel != 8 && format.bitsPerChannel != 16)) {
        return std::nullopt;
    }
    CDAudioData data;
    data.pcm.resize(static_cast<size_t>(file->audioDataByteCount()));
    data.pcm.resize(file->readBytes(data.pcm.data(), data.pcm.size()));
    data.format = openALFormat(format.channels, format.bitsPerChannel);
    data.rateHz = static_cast<ALsizei>(format.sampleRate);
    return data;
}

std::optional<CDAudioData> CDloadCafAudioData(const std::string& path) {
    const auto file = platform::AudioFile::open(path);
    if (!file || file->format().channels > 2) return std::nullopt;
    const int channels = file->format().channels;
    const size_t bytesPerFrame = channels * sizeof(int16_t);
    CDAudioData data;
    data.pcm.resize(static_cast<size_t>(file->lengthInFrames()) * bytesPerFrame);
    const int64_t read =
        file->readFrames16(reinterpret_cast<int16_t*>(data.pcm.data()), file->lengthInFrames());
    if (read < 0) return std::nullopt;
    data.pcm.resize(static_cast<size_t>(read) * bytesPerFrame);
    data.format = openALFormat(channels, 16);
    data.rateHz = static_cast<ALsizei>(file->format().sampleRate);
    return data;
}

}  // namespace nimbrelsound
