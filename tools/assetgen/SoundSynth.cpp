#include "tools/assetgen/SoundSynth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tools/assetgen/Random.h"

namespace assetgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

/// A short attack and an exponential fall, so effects start cleanly and die away.
double envelope(double t, double seconds) {
    const double attack = std::min(0.01, seconds / 10);
    if (t < attack) return t / attack;
    return std::exp(-4.0 * (t - attack) / seconds);
}

std::vector<float> sweep(const SoundRecipe& s, double endRatio) {
    const auto count = std::size_t(s.seconds * kSampleRate);
    std::vector<float> samples(count);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        const double frequency = s.pitch * std::pow(endRatio, t / s.seconds);
        phase += kTwoPi * frequency / kSampleRate;
        samples[i] = float(0.6 * envelope(t, s.seconds) * std::sin(phase));
    }
    return samples;
}

/// Noise smoothed by a one-pole filter whose cut-off follows the pitch: low for wind, high for a cut.
std::vector<float> noise(const SoundRecipe& s) {
    const auto count = std::size_t(s.seconds * kSampleRate);
    std::vector<float> samples(count);
    const double smoothing = std::exp(-kTwoPi * s.pitch / kSampleRate);
    Random source;
    double filtered = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        filtered = smoothing * filtered + (1 - smoothing) * (2 * source.unit() - 1);
        samples[i] = float(std::clamp(2.0 * envelope(t, s.seconds) * filtered, -0.9, 0.9));
    }
    return samples;
}

std::vector<float> chime(const SoundRecipe& s) {
    const auto count = std::size_t(s.seconds * kSampleRate);
    std::vector<float> samples(count);
    const double half = s.seconds / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        const bool second = t >= half;
        const double local = second ? t - half : t;
        const double frequency = second ? s.pitch * 1.5 : s.pitch;
        samples[i] = float(0.5 * envelope(local, half) * std::sin(kTwoPi * frequency * local));
    }
    return samples;
}

/// A pentatonic melody over a bass note, a quarter second a note; the key note sets the mood of
/// each screen's music.
std::vector<float> tune(const SoundRecipe& s) {
    static const int kSteps[] = {0, 4, 7, 9, 12, 9, 7, 4, 2, 7, 11, 7, 0, 4, 2, 0};
    static const double kSemitone = std::pow(2.0, 1.0 / 12);
    const double note = 0.25;
    const int notes = std::max(1, int(s.seconds / note));
    const auto perNote = std::size_t(note * kSampleRate);
    std::vector<float> samples(perNote * notes);
    for (int n = 0; n < notes; ++n) {
        const double melody = s.pitch * std::pow(kSemitone, kSteps[n % 16]);
        const double bass = s.pitch / 2 * (n / 4 % 2 ? std::pow(kSemitone, 5) : 1);
        for (std::size_t i = 0; i < perNote; ++i) {
            const double t = double(i) / kSampleRate;
            const double fade = std::min(1.0, std::min(t, note - t) / 0.01);
            const double voice =
                0.35 * std::sin(kTwoPi * melody * t) * std::exp(-3 * t) + 0.2 * std::sin(kTwoPi * bass * t);
            samples[n * perNote + i] = float(fade * voice);
        }
    }
    return samples;
}

}  // namespace

std::vector<float> synthesise(const SoundRecipe& sound) {
    switch (sound.kind) {
        case SoundKind::Blip:
            return sweep(sound, 1.0);
        case SoundKind::Rise:
            return sweep(sound, 2.0);
        case SoundKind::Fall:
            return sweep(sound, 0.5);
        case SoundKind::Noise:
            return noise(sound);
        case SoundKind::Chime:
            return chime(sound);
        case SoundKind::Tune:
            return tune(sound);
    }
    return {};
}

void writeMp3(const std::vector<float>& samples, const std::filesystem::path& file) {
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out) throw std::runtime_error("cannot write " + file.string() + ": " + sf_strerror(nullptr));
    const auto written = sf_writef_float(out, samples.data(), sf_count_t(samples.size()));
    sf_close(out);
    if (written != sf_count_t(samples.size())) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace assetgen
