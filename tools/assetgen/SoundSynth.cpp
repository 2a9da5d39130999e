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

/// The loudest a burst of noise may be: 7 dB under full scale, which leaves the MP3 encoder's ripple
/// on bright noise (up to 4 dB) room to stay under -1 dBFS; the tones are smoother and quieter.
constexpr double kNoiseCeiling = 0.45;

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
        // Saturated softly rather than cut off flat, so the loudest moments do not crackle.
        samples[i] =
            float(kNoiseCeiling * std::tanh(2.0 * envelope(t, s.seconds) * filtered / kNoiseCeiling));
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

/// A loop's tune: sixteen steps of melody in semitones over the key note, the note's length, the
/// bass's steps (one every four notes) and the voice's overtones, so each screen sounds its own.
struct Melody {
    int steps[16];
    double note;      // seconds
    int bass[4];      // semitones under the key note, one a bar
    double overtone;  // strength of the second harmonic: 0 a pure flute, 0.5 a reed
    double vibrato;   // depth in semitones
};

// The menus: a bright pentatonic line. Rome: a march in major with a reedy voice. The Vikings: a
// minor reel in quick notes over a drone. The Inca: a pentatonic minor pipe with vibrato.
constexpr Melody kMenuTune{
    {0, 4, 7, 9, 12, 9, 7, 4, 2, 7, 11, 7, 0, 4, 2, 0}, 0.25, {-12, -7, -12, -7}, 0.15, 0};
constexpr Melody kMarch{{0, 0, 4, 7, 5, 4, 2, 0, 7, 7, 9, 7, 5, 4, 2, 0}, 0.25, {-12, -5, -7, -12}, 0.5, 0};
constexpr Melody kReel{
    {0, 3, 7, 3, 5, 7, 10, 7, 8, 7, 5, 3, 2, 3, 5, 0}, 0.125, {-12, -12, -12, -12}, 0.3, 0};
constexpr Melody kPipes{
    {0, 3, 5, 7, 10, 7, 5, 3, 0, 3, 5, 3, 0, -2, -5, 0}, 0.375, {-12, -9, -7, -12}, 0.05, 0.25};

const Melody& melodyOf(SoundKind kind) {
    switch (kind) {
        case SoundKind::March:
            return kMarch;
        case SoundKind::Reel:
            return kReel;
        case SoundKind::Pipes:
            return kPipes;
        default:
            return kMenuTune;
    }
}

/// A melody over a bass line, repeated to fill the length; every note fades in and out at its
/// edges, so the loop's end meets its start without a click.
std::vector<float> tune(const SoundRecipe& s, const Melody& m) {
    static const double kSemitone = std::pow(2.0, 1.0 / 12);
    const int notes = std::max(1, int(s.seconds / m.note));
    const auto perNote = std::size_t(m.note * kSampleRate);
    std::vector<float> samples(perNote * notes);
    for (int n = 0; n < notes; ++n) {
        const double melody = s.pitch * std::pow(kSemitone, m.steps[n % 16]);
        const double bass = s.pitch * std::pow(kSemitone, m.bass[n / 4 % 4]);
        double phase = 0;
        for (std::size_t i = 0; i < perNote; ++i) {
            const double t = double(i) / kSampleRate;
            const double fade = std::min(1.0, std::min(t, m.note - t) / 0.01);
            const double bend = std::pow(kSemitone, m.vibrato * std::sin(kTwoPi * 5.5 * t));
            phase += kTwoPi * melody * bend / kSampleRate;
            const double voice = (std::sin(phase) + m.overtone * std::sin(2 * phase)) / (1 + m.overtone);
            const double decay = std::exp(-1.2 * t / m.note);
            samples[n * perNote + i] =
                float(fade * (0.35 * voice * decay + 0.2 * std::sin(kTwoPi * bass * t)));
        }
    }
    return samples;
}

/// A rising arpeggio (key note, third, fifth, octave) ending on a held octave: a win.
std::vector<float> fanfare(const SoundRecipe& s) {
    static const int kSteps[] = {0, 4, 7, 12};
    const auto count = std::size_t(s.seconds * kSampleRate);
    std::vector<float> samples(count);
    const double step = s.seconds / 6;  // three short notes, then the last held for half the length
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kSampleRate;
        const int note = std::min(3, int(t / step));
        const double start = note * step, length = note < 3 ? step : s.seconds - start;
        const double frequency = s.pitch * std::pow(2.0, kSteps[note] / 12.0);
        const double local = t - start;
        const double voice =
            std::sin(kTwoPi * frequency * local) + 0.3 * std::sin(kTwoPi * 2 * frequency * local);
        samples[i] =
            float(0.45 * envelope(local, length * 1.5) * std::min(1.0, (length - local) / 0.01) * voice);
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
        case SoundKind::Fanfare:
            return fanfare(sound);
        case SoundKind::Tune:
        case SoundKind::March:
        case SoundKind::Reel:
        case SoundKind::Pipes:
            return tune(sound, melodyOf(sound.kind));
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
