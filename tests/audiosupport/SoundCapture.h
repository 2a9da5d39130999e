#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

/// What OpenAL played in this test process. Linking this in switches OpenAL Soft to its wave back
/// end before the first OpenAL call: every output device opened here writes its mix (stereo,
/// 16-bit, 44100 Hz, in real time) to one file of the process's own, rewritten at each opening and
/// complete once the device has closed.
class SoundCapture {
public:
    static constexpr int kRate = 44100;

    /// The interleaved stereo samples of the last device that closed (empty when none did).
    static std::vector<int16_t> lastOutput();
    /// While blocked, opening an output device fails (its file cannot be made).
    static void blockOutput(bool blocked);
};

/// The largest absolute sample among `frames` stereo frames from `firstFrame` (clipped to the end).
int peakLevel(const std::vector<int16_t>& stereo, size_t firstFrame = 0, size_t frames = SIZE_MAX);
/// Stereo frames from the first to the last one louder than a low threshold; 0 for silence.
size_t audibleFrames(const std::vector<int16_t>& stereo);

/// A sine tone written to a sound file by the test.
struct Tone {
    /// A libsndfile format: container | sample kind [| byte order].
    int format;
    int channels = 1;
    int rate = 22050;
    double seconds = 0.25;
    double amplitude = 0.5;
};

/// Writes the tone to `path`; false when the writer refuses the format.
bool writeTone(const std::string& path, const Tone& tone);
/// Writes the tone, then cuts the file to its first `bytes` bytes, as a damaged download would be:
/// its header still promises every frame.
bool writeCutTone(const std::string& path, const Tone& tone, std::uintmax_t bytes);

}  // namespace testsupport
