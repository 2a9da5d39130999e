#include "platform/audio/AudioFile.h"

#include <sndfile.h>

namespace platform {

namespace {

/// Stored bits per sample of the uncompressed sample kinds; 0 for every compressed one.
int linearBits(int subtype) {
    switch (subtype) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return 8;
        case SF_FORMAT_PCM_16:
            return 16;
        case SF_FORMAT_PCM_24:
            return 24;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 32;
        case SF_FORMAT_DOUBLE:
            return 64;
        default:
            return 0;
    }
}

bool hostIsLittleEndian() {
    const uint16_t probe = 1;
    return *reinterpret_cast<const uint8_t*>(&probe) == 1;
}

}  // namespace

std::unique_ptr<AudioFile> AudioFile::open(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return nullptr;
    AudioStreamFormat format;
    format.sampleRate = info.samplerate;
    format.channels = info.channels;
    format.bitsPerChannel = linearBits(info.format & SF_FORMAT_SUBMASK);
    format.linearPCM = format.bitsPerChannel != 0;
    // Raw samples need swapping exactly when their byte order differs from this machine's.
    const bool swapped = sf_command(file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
    format.bigEndian = format.linearPCM && format.bitsPerChannel > 8 && (swapped == hostIsLittleEndian());
    return std::unique_ptr<AudioFile>(new AudioFile(file, format, info.frames));
}

AudioFile::AudioFile(sf_private_tag* file, AudioStreamFormat format, int64_t frames)
    : file_(file), format_(format), frames_(frames) {}

AudioFile::~AudioFile() { sf_close(file_); }

size_t AudioFile::readBytes(void* into, size_t size) {
    const sf_count_t read = sf_read_raw(file_, into, static_cast<sf_count_t>(size));
    return read > 0 ? static_cast<size_t>(read) : 0;
}

int64_t AudioFile::readFrames16(int16_t* into, int64_t frames) {
    const sf_count_t read = sf_readf_short(file_, into, frames);
    if (sf_error(file_) != SF_ERR_NO_ERROR) return -1;
    return read;
}

bool AudioFile::seekToFrame(int64_t frame) { return sf_seek(file_, frame, SEEK_SET) == frame; }

}  // namespace platform
