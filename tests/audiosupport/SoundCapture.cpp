/*
 * Captures what OpenAL plays during a test and measures it, and makes sound files for tests to
 * load. A namespace-scope object writes an OpenAL Soft config that selects the wave driver with an
 * output file under a per-process temporary folder, and points the environment at it. lastOutput
 * reads that file back with libsndfile, and blockOutput deletes or recreates its folder. peakLevel
 * and audibleFrames work on the interleaved stereo samples, and writeTone and writeCutTone write
 * 440 Hz sine input files.
 */
#include "tests/audiosupport/SoundCapture.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// A sample whose magnitude is above 64 counts as audible.
constexpr int kAudibleThreshold = 64;

/// Set up while the program loads, before anything can open OpenAL.
struct CaptureSetup {
    // The process id in the folder name keeps test processes running at the same time from sharing
    // a capture file.
    fs::path folder = fs::temp_directory_path() / ("vantorals-sound-" + std::to_string(getpid()));
    fs::path outputFolder = folder / "out";
    fs::path output = outputFolder / "capture.wav";

    CaptureSetup() {
        fs::create_directories(outputFolder);
        const fs::path config = folder / "alsoft.conf";
        std::ofstream(config) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n"
                              << "frequency=" << SoundCapture::kRate << "\n[wave]\nfile=" << output.string()
                              << "\n";
        // The last argument of 1 replaces any value the environment already holds.
        setenv("ALSOFT_CONF", config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    ~CaptureSetup() {
        std::error_code error;
        // The error_code overload keeps a failed removal at exit from throwing.
        fs::remove_all(folder, error);
    }
};

// Because it is defined at namespace scope, its constructor runs during static initialisation,
// before main.
CaptureSetup setup;

}  // namespace

std::vector<int16_t> SoundCapture::lastOutput() {
    SF_INFO info{};
    SNDFILE* file = sf_open(setup.output.c_str(), SFM_READ, &info);
    if (!file) return {};
    std::vector<int16_t> samples(static_cast<size_t>(info.frames * info.channels));
    // The buffer is first sized from the header's frame count and then cut to the frames actually
    // read. For example, 1000 frames promised with 600 read gives 1200 samples.
    samples.resize(static_cast<size_t>(sf_readf_short(file, samples.data(), info.frames) * info.channels));
    sf_close(file);
    return samples;
}

void SoundCapture::blockOutput(bool blocked) {
    std::error_code error;
    if (blocked) {
        // Without its folder, the wave file cannot be created.
        fs::remove_all(setup.outputFolder, error);
    } else {
        fs::create_directories(setup.outputFolder, error);
    }
}

int peakLevel(const std::vector<int16_t>& stereo, size_t firstFrame, size_t frames) {
    // Frames are stereo pairs, hence the factor of 2. A start past the end clips to the size,
    // giving an empty range and a peak of 0.
    const size_t begin = std::min(stereo.size(), firstFrame * 2);
    // When more frames are asked for than exist, as with the default SIZE_MAX, the range runs to
    // the end without computing frames * 2. For example, with 10 samples, firstFrame 3 and frames
    // 1 give the range [6, 8).
    const size_t end =
        frames > stereo.size() / 2 ? stereo.size() : std::min(stereo.size(), begin + frames * 2);
    int peak = 0;
    // Widening to int before abs lets -32768 become 32768 without overflow.
    for (size_t i = begin; i < end; ++i) peak = std::max(peak, std::abs(int(stereo[i])));
    return peak;
}

size_t audibleFrames(const std::vector<int16_t>& stereo) {
    const auto loud = [](int16_t sample) { return std::abs(int(sample)) > kAudibleThreshold; };
    const auto first = std::find_if(stereo.begin(), stereo.end(), loud);
    // Silence returns 0 before the search from the back.
    if (first == stereo.end()) return 0;
    const auto last = std::find_if(stereo.rbegin(), stereo.rend(), loud);
    return static_cast<size_t>((stereo.rend() - last) - (first - stereo.begin()) + 1) / 2;
}

// Writes the same 440 Hz sine value to every channel in blocks of 4096 frames. It stops at the
// first short write and closes the file in either case.
bool writeTone(const std::string& path, const Tone& tone) {
    SF_INFO info{};
    info.samplerate = tone.rate;
    info.channels = tone.channels;
    info.format = tone.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // The frame count is truncated. For example, 0.25 s at 22050 Hz gives 5512 frames, written as
    // blocks of 4096 and 1416.
    const auto frames = static_cast<sf_count_t>(tone.seconds * tone.rate);
    // In blocks: some encoders take what they are given on the stack.
    constexpr sf_count_t kBlock = 4096;
    std::vector<double> samples(static_cast<size_t>(kBlock * tone.channels));
    bool written = true;
    for (sf_count_t first = 0; written && first < frames; first += kBlock) {
        const sf_count_t count = std::min(kBlock, frames - first);
        for (sf_count_t frame = 0; frame < count; ++frame) {
            const double value =
                tone.amplitude * std::sin(2 * M_PI * 440.0 * double(first + frame) / tone.rate);
            for (int channel = 0; channel < tone.channels; ++channel)
                samples[frame * tone.channels + channel] = value;
        }
        written = sf_writef_double(file, samples.data(), count) == count;
    }
    sf_close(file);
    return written;
}

bool writeCutTone(const std::string& path, const Tone& tone, std::uintmax_t bytes) {
    std::error_code error;
    // The file is resized only if writeTone succeeded. The comma expression resizes first and then
    // yields !error, so a failed resize returns false.
    return writeTone(path, tone) && (std::filesystem::resize_file(path, bytes, error), !error);
}

}  // namespace testsupport
