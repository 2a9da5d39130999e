#pragma once

#include "libs/nimbrel2d/CCParticleSystemPoint.h"

namespace nimbrel2d {

/// The ready-made emitters, in the order of their settings table.
enum class ParticlePreset {
    Fireworks,
    Rain,
    Snow,
    Smoke,
    Explosion,
    Spiral,
    Meteor,
    Flower,
    Galaxy,
    Sun,
    Fire
};

/// A point emitter whose every setting comes from one row of a table: a gravity-mode emitter of the
/// bundle's "fire.png", placed on the window as it is when the emitter is made. `init` gives it the
/// row's capacity; initWithTotalParticles another, and rates per life or duration follow the count.
class CCParticlePresetSystem : public CCParticleSystemPoint {
public:
    PF_NO_FACTORY(CCParticlePresetSystem, node);
    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithTotalParticles(unsigned count) override;

protected:
    explicit CCParticlePresetSystem(ParticlePreset preset) : preset_(preset) {}
    ~CCParticlePresetSystem() override = default;

private:
    ParticlePreset preset_;
};

/// One ready-made emitter class: `Name::node()` makes the emitter of its row.
#define CC_PARTICLE_PRESET(Name, Row)                           \
    class Name : public CCParticlePresetSystem {                \
    public:                                                     \
        PF_FACTORY(Name, node);                                 \
        Name() : CCParticlePresetSystem(ParticlePreset::Row) {} \
                                                                \
    protected:                                                  \
        ~Name() override = default;                             \
    }

CC_PARTICLE_PRESET(CCParticleFireworks, Fireworks);
CC_PARTICLE_PRESET(CCParticleRain, Rain);
CC_PARTICLE_PRESET(CCParticleSnow, Snow);
CC_PARTICLE_PRESET(CCParticleSmoke, Smoke);
CC_PARTICLE_PRESET(CCParticleExplosion, Explosion);
CC_PARTICLE_PRESET(CCParticleSpiral, Spiral);
CC_PARTICLE_PRESET(CCParticleMeteor, Meteor);
CC_PARTICLE_PRESET(CCParticleFlower, Flower);
CC_PARTICLE_PRESET(CCParticleGalaxy, Galaxy);
CC_PARTICLE_PRESET(CCParticleSun, Sun);
CC_PARTICLE_PRESET(CCParticleFire, Fire);

#undef CC_PARTICLE_PRESET

}  // namespace nimbrel2d
