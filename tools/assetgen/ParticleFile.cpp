/*
 * Builds the emitter property list for one particle recipe. A fixed table maps each preset to its
 * emission shape: particle count, duration, angle, speed, gravity, lifespan, size and alpha.
 * particleProperties writes those values into a dictionary together with the recipe's colour and
 * texture. The preset's additive flag picks the blend mode.
 */
#include "tools/assetgen/ParticleFile.h"

namespace assetgen {
namespace {

// Blend factors written as the integer codes the loader reads. Additive presets pair source alpha
// with one; the others pair it with one minus source alpha.
constexpr int kGlSrcAlpha = 0x0302;
constexpr int kGlOneMinusSrcAlpha = 0x0303;
constexpr int kGlOne = 1;

/// The shape of each kind of emitter, in points and seconds.
struct Emission {
    int maxParticles;
    double duration;  // -1: forever
    double angle, angleVariance;
    double speed, speedVariance;
    double gravityY;
    double life, lifeVariance;
    double startSize, startSizeVariance, finishSize;
    double positionVarianceX;
    double startAlpha, finishAlpha;
    bool additive;
};

// Values follow Emission's field order, so any edit must keep positions aligned. For example,
// Smoke lives 3.0 ± 1.0 seconds and grows from size 36 to 90.
Emission emission(ParticlePreset preset) {
    switch (preset) {
        case ParticlePreset::Fountain:
            return {150, -1, 90, 12, 160, 30, -300, 1.1, 0.3, 22, 8, 10, 8, 0.9, 0.1, true};
        case ParticlePreset::Smoke:
            return {60, -1, 90, 15, 40, 12, 12, 3.0, 1.0, 36, 10, 90, 12, 0.55, 0, false};
        case ParticlePreset::Fireworks:
            return {400, 0.25, 90, 360, 170, 60, -110, 1.4, 0.4, 18, 6, 4, 4, 1, 0, true};
        case ParticlePreset::Sparkle:
            return {120, 1.5, 90, 360, 70, 25, 0, 1.0, 0.3, 20, 8, 2, 30, 1, 0, true};
    }
    // Reached only for a value outside the four presets, and gives an all-zero, non-additive
    // emission.
    return {};
}

}  // namespace

platform::Value particleProperties(const ParticleRecipe& particle) {
    const Emission e = emission(particle.preset);
    const Colour& c = particle.colour;
    platform::Value::Dictionary list{
        {"maxParticles", e.maxParticles},
        {"angle", e.angle},
        {"angleVariance", e.angleVariance},
        {"duration", e.duration},
        {"blendFuncSource", kGlSrcAlpha},
        {"blendFuncDestination", e.additive ? kGlOne : kGlOneMinusSrcAlpha},
    };
    // Four keys a colour, read in the order red, green, blue, alpha.
    auto colour = [&](const std::string& key, double r, double g, double b, double a) {
        list.set(key + "Red", r);
        list.set(key + "Green", g);
        list.set(key + "Blue", b);
        list.set(key + "Alpha", a);
    };
    // Start and finish share the recipe's colour and differ only in alpha, so particles fade
    // without changing hue; only the start varies, by 0.1 per channel.
    colour("startColor", c.r, c.g, c.b, e.startAlpha);
    colour("startColorVariance", 0.1, 0.1, 0.1, 0);
    colour("finishColor", c.r, c.g, c.b, e.finishAlpha);
    colour("finishColorVariance", 0, 0, 0, 0);
    // The remaining keys are set in this list's order, with doubles, ints and the texture string
    // all wrapped as platform::Value.
    for (auto& [key, value] : std::initializer_list<std::pair<const char*, platform::Value>>{
             {"startParticleSize", e.startSize},
             {"startParticleSizeVariance", e.startSizeVariance},
             {"finishParticleSize", e.finishSize},
             {"finishParticleSizeVariance", 0.0},
             {"sourcePositionx", 0.0},
             {"sourcePositiony", 0.0},
             {"sourcePositionVariancex", e.positionVarianceX},
             {"sourcePositionVariancey", 0.0},
             {"emitterType", 0},
             {"gravityx", 0.0},
             {"gravityy", e.gravityY},
             {"speed", e.speed},
             {"speedVariance", e.speedVariance},
             {"radialAcceleration", 0.0},
             {"radialAccelVariance", 0.0},
             {"tangentialAcceleration", 0.0},
             {"tangentialAccelVariance", 0.0},
             {"particleLifespan", e.life},
             {"particleLifespanVariance", e.lifeVariance},
             {"textureFileName", particle.texture},
         }) {
        list.set(key, value);
    }
    return list;
}

}  // namespace assetgen
