/*
 * Configures the preset emitters from two parallel constant tables, with one row of motion
 * settings and one row of colours for each ParticlePreset value. init takes the row's particle
 * count and passes it to initWithTotalParticles. That method first runs the point emitter's own
 * initialisation, then copies the row into the emitter's fields, resolving window-relative places
 * against the director's window size at that moment. The emission rate is derived from the actual
 * capacity and the life or duration, or taken as a fixed number. The texture is set before the
 * blend mode.
 */
#include "libs/nimbrel2d/CCParticleExamples.h"

#include <cstddef>
#include <iterator>

#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

namespace {

// One image for every preset; it goes through the texture cache, so emitters of any preset share
// one loaded texture.
constexpr const char* kImage = "fire.png";

/// A place on the window: (x fraction of the width + x, y fraction of the height + y), in points.
struct WindowPoint {
    // Each place mixes a fraction of a window side with a fixed offset in points.
    float ofWidth, x, ofHeight, y;
    // Example: Snow's {0.5, 0, 1, 10} on a 480×320 window gives (240, 330), ten points above the
    // top edge; its spread {0.5, 0, 0, 0} gives (240, 0), so flakes start anywhere across the
    // width.
    CGPoint on(CGSize window) const { return {ofWidth * window.width + x, ofHeight * window.height + y}; }
};

/// Where the emission rate comes from: the capacity spread over a life or over the duration, or a
/// fixed number per second.
enum class Rate { PerLife, PerDuration, Fixed };

// One table row's settings, in the table's column order; paired fields are a value and its ±
// spread.
struct Motion {
    unsigned count;
    // A duration of -1 is kCCParticleDurationInfinity, so only Explosion's 0.1 ever stops emitting
    // on its own.
    float duration;
    CGPoint gravity;
    float speed, speedVar, radialAccel, radialAccelVar, tangentialAccel, tangentialAccelVar;
    float angle, angleVar;
    WindowPoint position, posVar;
    float life, lifeVar, startSize, startSizeVar;
    Rate rate;
    // Read only when rate is Rate::Fixed; the other rows hold 0 there.
    float fixedRate;
    // True selects the (GL_SRC_ALPHA, GL_ONE) blend through setBlendAdditive.
    bool additive;
};

// Start and end colours with their spreads; each channel is later varied and clamped to [0, 1] per
// particle.
struct Colours {
    ccColor4F start, startVar, end, endVar;
};

// The window's middle with no offset.
constexpr WindowPoint kCentre{0.5f, 0, 0.5f, 0};
// Zero place and zero spread, so particles start exactly at the emitter.
constexpr WindowPoint kNowhere{0, 0, 0, 0};
// No colour spread: every particle gets exactly the base colour.
constexpr ccColor4F kNone{0, 0, 0, 0};

// One row per preset, in ParticlePreset's order.
// clang-format off
constexpr Motion kMotions[] = {
//   count  duration gravity      speed ±    radial ±   tangential ±  angle ±    position                 spread                 life ±       size ±     rate                     additive
    {1500,  -1,      {0, -90},    180, 50,   0, 0,      0, 0,         90, 20,    kCentre,                 kNowhere,              3.5f, 1,     8, 2,      Rate::PerLife, 0,        false},
    {1000,  -1,      {10, -10},   130, 30,   0, 1,      0, 1,         -90, 5,    {0.5f, 0, 1, 0},         {0.5f, 0, 0, 0},       4.5f, 0,     4, 2,      Rate::Fixed, 20,         false},
    {700,   -1,      {0, -1},     5, 1,      0, 1,      0, 1,         -90, 5,    {0.5f, 0, 1, 10},        {0.5f, 0, 0, 0},       45, 15,      10, 5,     Rate::Fixed, 10,         false},
    {200,   -1,      {0, 0},      25, 10,    0, 0,      0, 0,         90, 5,     {0.5f, 0, 0, 0},         {0, 20, 0, 0},         4, 1,        60, 10,    Rate::PerLife, 0,        false},
    {700,   0.1f,    {0, 0},      70, 40,    0, 0,      0, 0,         90, 360,   kCentre,                 kNowhere,              5, 2,        15, 10,    Rate::PerDuration, 0,    false},
    {500,   -1,      {0, 0},      150, 0,    -380, 0,   45, 0,        90, 0,     kCentre,                 kNowhere,              12, 0,       20, 0,     Rate::PerLife, 0,        false},
    {150,   -1,      {-200, 200}, 15, 5,     0, 0,      0, 0,         90, 360,   kCentre,                 kNowhere,              2, 1,        60, 10,    Rate::PerLife, 0,        true},
    {250,   -1,      {0, 0},      80, 10,    -60, 0,    15, 0,        90, 360,   kCentre,                 kNowhere,              4, 1,        30, 10,    Rate::PerLife, 0,        true},
    {200,   -1,      {0, 0},      60, 10,    -80, 0,    80, 0,        90, 360,   kCentre,                 kNowhere,              4, 1,        37, 10,    Rate::PerLife, 0,        true},
    {350,   -1,      {0, 0},      20, 5,     0, 0,      0, 0,         90, 360,   kCentre,                 kNowhere,              1, 0.5f,     30, 10,    Rate::PerLife, 0,        true},
    {250,   -1,      {0, 0},      60, 20,    0, 0,      0, 0,         90, 10,    {0.5f, 0, 0, 60},        {0, 40, 0, 20},        3, 0.25f,    54, 10,    Rate::PerLife, 0,        true},
};

// Rows match kMotions row for row; the static_assert below ties both lengths to the enum, whose
// last value is Fire.
constexpr Colours kColours[] = {
//   start                      start spread                 end                          end spread
    {{0.5f, 0.5f, 0.5f, 1},     {0.5f, 0.5f, 0.5f, 0.1f},    {0.1f, 0.1f, 0.1f, 0.2f},    {0.1f, 0.1f, 0.1f, 0.2f}},
    {{0.7f, 0.8f, 1, 1},        kNone,                       {0.7f, 0.8f, 1, 0.5f},       kNone},
    {{1, 1, 1, 1},              kNone,                       {1, 1, 1, 0},                kNone},
    {{0.8f, 0.8f, 0.8f, 1},     {0.02f, 0.02f, 0.02f, 0},    {0, 0, 0, 1},                kNone},
    {{0.7f, 0.1f, 0.2f, 1},     {0.5f, 0.5f, 0.5f, 0},       {0.5f, 0.5f, 0.5f, 0},       {0.5f, 0.5f, 0.5f, 0}},
    {{0.5f, 0.5f, 0.5f, 1},     {0.5f, 0.5f, 0.5f, 0},       {0.5f, 0.5f, 0.5f, 1},       {0.5f, 0.5f, 0.5f, 0}},
    {{0.2f, 0.4f, 0.7f, 1},     {0, 0, 0.2f, 0.1f},          {0, 0, 0, 1},                kNone},
    {{0.5f, 0.5f, 0.5f, 1},     {0.5f, 0.5f, 0.5f, 0.5f},    {0, 0, 0, 1},                kNone},
    {{0.12f, 0.25f, 0.76f, 1},  kNone,                       {0, 0, 0, 1},                kNone},
    {{0.76f, 0.25f, 0.12f, 1},  kNone,                       {0, 0, 0, 1},                kNone},
    {{0.76f, 0.25f, 0.12f, 1},  kNone,                       {0, 0, 0, 1},                kNone},
};
// clang-format on

static_assert(std::size(kMotions) == std::size(kColours) &&
              std::size(kMotions) == static_cast<std::size_t>(ParticlePreset::Fire) + 1);

}  // namespace

// The row's capacity; a virtual call, so the override below runs.
bool CCParticlePresetSystem::init() {
    return initWithTotalParticles(kMotions[static_cast<std::size_t>(preset_)].count);
}

bool CCParticlePresetSystem::initWithTotalParticles(unsigned count) {
    // The base initialisation runs first because it resets blend, mode and position type, which
    // the row then overwrites.
    if (!CCParticleSystemPoint::initWithTotalParticles(count)) return false;
    const Motion& m = kMotions[static_cast<std::size_t>(preset_)];
    const Colours& c = kColours[static_cast<std::size_t>(preset_)];
    const CGSize window = CCDirector::sharedDirector()->winSize();

    duration_ = m.duration;
    // Must come before the gravity setters, which assert that the emitter is in gravity mode.
    setEmitterMode(kCCParticleModeGravity);
    setGravity(m.gravity);
    setSpeed(m.speed);
    setSpeedVar(m.speedVar);
    setRadialAccel(m.radialAccel);
    setRadialAccelVar(m.radialAccelVar);
    setTangentialAccel(m.tangentialAccel);
    setTangentialAccelVar(m.tangentialAccelVar);
    angle_ = m.angle;
    angleVar_ = m.angleVar;
    // Moves the node itself; the spread is stored in points and scaled to pixels when each
    // particle is born.
    setPosition(m.position.on(window));
    posVar_ = m.posVar.on(window);
    life_ = m.life;
    lifeVar_ = m.lifeVar;
    // Stored as they are: some presets reach past the setters' limit, and drawing clamps them.
    startSize_ = m.startSize;
    startSizeVar_ = m.startSizeVar;
    // The sentinel makes every particle keep its start size, since initParticle then sets its size
    // change to zero.
    endSize_ = kCCParticleStartSizeEqualToEndSize;
    switch (m.rate) {
        case Rate::PerLife:
            // Uses the actual capacity rather than the row's count, so a custom count scales the
            // rate; Fireworks: 1500 / 3.5 ≈ 429 particles per second.
            emissionRate_ = static_cast<float>(totalParticles_) / life_;
            break;
        case Rate::PerDuration:
            // Explosion: 700 / 0.1 = 7000 per second, so the whole burst leaves within its 0.1
            // second duration.
            emissionRate_ = static_cast<float>(totalParticles_) / duration_;
            break;
        case Rate::Fixed:
            // Rain and Snow emit a fixed 20 or 10 per second, whatever the capacity.
            emissionRate_ = m.fixedRate;
            break;
    }
    startColor_ = c.start;
    startColorVar_ = c.startVar;
    endColor_ = c.end;
    endColorVar_ = c.endVar;

    CCTexture2D* image = CCTextureCache::sharedTextureCache()->addImage(kImage);
    // A missing image is logged, not fatal: init still succeeds, and setTexture accepts the null.
    if (!image) platform::logMessage("nimbrel2d: Particle system: no image %s; nothing is drawn", kImage);
    setTexture(image);
    // Last: the plain blend depends on the texture's alpha.
    setBlendAdditive(m.additive);
    return true;
}

}  // namespace nimbrel2d
