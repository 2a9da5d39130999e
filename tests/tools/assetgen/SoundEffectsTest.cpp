#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "tests/tools/assetgen/ProjectAssets.h"

namespace {

using assetgen::SoundKind;
using assetgen::SoundRecipe;
using assettests::decoded;
using assettests::projectManifest;

constexpr double kEffectRate = 44100;

bool isMusicLoop(const SoundRecipe& sound) {
    return sound.kind == SoundKind::Tune || sound.kind == SoundKind::March || sound.kind == SoundKind::Reel ||
           sound.kind == SoundKind::Pipes;
}

/// The event a sound is played for: "Cut2.mp3" is one of the takes of "Cut", picked at random.
std::string eventOf(const std::string& name) {
    std::string stem = name.substr(0, name.rfind('.'));
    while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
    return stem;
}

/// How loud a sound is, in decibels under its loudest, at frequencies a sixth of an octave apart
/// from 80 Hz up: the power at each summed over windows of 1024 samples, floored at -50 dB.
std::vector<double> spectrumOf(const std::vector<std::int16_t>& samples) {
    constexpr std::size_t kWindow = 1024;
    std::vector<double> frequencies;
    for (double f = 80; f < 14000; f *= std::pow(2.0, 1.0 / 6)) frequencies.push_back(f);
    std::vector<double> power(frequencies.size(), 0);
    for (std::size_t start = 0; start + kWindow <= samples.size(); start += kWindow / 2) {
        for (std::size_t k = 0; k < frequencies.size(); ++k) {
            // Goertzel's recurrence over a Hann window.
            const double w = 2 * std::numbers::pi * frequencies[k] / kEffectRate,
                         coefficient = 2 * std::cos(w);
            double s1 = 0, s2 = 0;
            for (std::size_t i = 0; i < kWindow; ++i) {
                const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (kWindow - 1));
                const double s0 = hann * samples[start + i] / 32768.0 + coefficient * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            power[k] += s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        }
    }
    const double loudest = std::max(*std::max_element(power.begin(), power.end()), 1e-12);
    for (double& p : power) p = std::max(-50.0, 10 * std::log10(std::max(p, 1e-30) / loudest));
    return power;
}

/// Mean distance in decibels between two spectra of the same frequencies.
double spectralDistance(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (std::size_t k = 0; k < a.size(); ++k) sum += std::abs(a[k] - b[k]);
    return sum / double(a.size());
}

/// A player tells events apart by ear: two effects of different events never last nearly as long
/// while sounding nearly alike across the spectrum. Takes of one event (Cut1, Cut2) may.
TEST(SoundEffects, EffectsOfDifferentEventsNeverNearlyMatchInLengthAndSpectrum) {
    struct Heard {
        std::string name;
        double seconds;
        std::vector<double> spectrum;
    };
    std::vector<Heard> effects;
    for (const auto& sound : projectManifest().sounds) {
        if (isMusicLoop(sound)) continue;
        const auto samples = decoded(sound.name);
        ASSERT_GT(samples.size(), 1024u) << sound.name;
        effects.push_back({sound.name, samples.size() / kEffectRate, spectrumOf(samples)});
    }
    ASSERT_GE(effects.size(), 15u);
    for (std::size_t a = 0; a < effects.size(); ++a) {
        for (std::size_t b = a + 1; b < effects.size(); ++b) {
            const Heard &x = effects[a], &y = effects[b];
            if (eventOf(x.name) == eventOf(y.name)) continue;
            const bool sameLength = std::max(x.seconds, y.seconds) < 1.2 * std::min(x.seconds, y.seconds);
            const double distance = spectralDistance(x.spectrum, y.spectrum);
            EXPECT_FALSE(sameLength && distance < 8)
                << x.name << " and " << y.name << " last " << x.seconds << " and " << y.seconds
                << " s, their spectra " << distance << " dB apart";
        }
    }
}

/// Every sound as the game reads it: its loudest sample at or under -1 dBFS, so nothing clips on
/// the way out, and heard within 5 ms of its start, so a cut sounds as the chain parts.
TEST(SoundEffects, EverySoundPeaksUnderOneDecibelUnderFullScaleAndStartsAtOnce) {
    const double ceiling = 32768 * std::pow(10.0, -1.0 / 20);
    for (const auto& sound : projectManifest().sounds) {
        const auto samples = decoded(sound.name);
        ASSERT_FALSE(samples.empty()) << sound.name;
        int peak = 0;
        for (const std::int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_LE(peak, ceiling) << sound.name << " peaks at " << 20 * std::log10(peak / 32768.0) << " dBFS";
        const auto heard = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) {
            return std::abs(int(s)) > 1000;  // about -30 dBFS
        });
        EXPECT_LE((heard - samples.begin()) / kEffectRate, 0.005) << sound.name;
    }
}

}  // namespace
