#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct sf_private_tag;

namespace platform {

/// How a file stores its samples.
struct AudioStreamFormat {
    double sampleRate = 0;
    int channels = 0;
    /// Bits of one sample of one channel as stored; 0 for compressed data.
    int bitsPerChannel = 0;
    /// Uncompressed integer or floating-point samples.
    bool linearPCM = false;
    bool bigEndian = false;
};

/// A sound file opened for reading (WAV, AIFF, CAF, FLAC, Ogg, MP3 and whatever else the reader
/// knows). Samples come either as stored, for uncompressed files, or decoded to 16-bit signed
/// native-order frames.
class AudioFile {
public:
    /// nullptr when the file cannot be opened or is not a sound file.
    [[nodiscard]] static std::unique_ptr<AudioFile> open(const std::string& path);
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    const AudioStreamFormat& format() const { return format_; }
    /// As the file's header claims it.
    int64_t lengthInFrames() const { return frames_; }

    /// Reads up to `size` bytes of samples exactly as stored; answers how many were read.
    size_t readBytes(void* into, size_t size);
    /// Reads up to `frames` frames as interleaved 16-bit signed native samples; answers how many
    /// were read (0 at the end), or -1 when the file could not be decoded.
    int64_t readFrames16(int16_t* into, int64_t frames);
    /// Moves to a frame (0: the start); false when the file cannot seek there.
    [[nodiscard]] bool seekToFrame(int64_t frame);

private:
    AudioFile(sf_private_tag* file, AudioStreamFormat format, int64_t frames);

    sf_private_tag* file_;
    AudioStreamFormat format_;
    int64_t frames_;
};

}  // namespace platform
