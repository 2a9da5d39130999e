#pragma once

#include <cstddef>
#include <vector>

#include "libs/nimbrel2d/CCParticleSystem.h"

namespace nimbrel2d {

/// One particle as a point sprite, in the layout the GL reads as interleaved client arrays: 28 bytes,
/// position (pixels) at 0, colour at 8, diameter (pixels) at 24.
struct ccPointSprite {
    ccVertex2F pos;
    ccColor4F color;
    GLfloat size = 0;
};
static_assert(sizeof(ccPointSprite) == 28 && offsetof(ccPointSprite, color) == 8 &&
              offsetof(ccPointSprite, size) == 24);

/// Draws every live particle as one textured point, the whole texture over each, in one call. A point
/// cannot turn, so spins must be 0; sizes are limited to 0..64 points (an end size may also keep the
/// start size), and every drawn size to the largest point the GL draws.
class CCParticleSystemPoint : public CCParticleSystem {
public:
    CC_PARTICLE_FACTORY(CCParticleSystemPoint)
    /// The largest start or end size the setters take.
    static constexpr float kMaxSize = 64;

    /// Fails (logged) on a GL without point sprites or a point-size array.
    [[nodiscard]] bool initWithTotalParticles(unsigned count) override;
    /// Also resizes the points.
    void setTotalParticles(unsigned count) override;

    void setStartSize(float size) override;
    void setEndSize(float size) override;
    void setStartSpin(float spin) override;
    void setStartSpinVar(float var) override;
    void setEndSpin(float spin) override;
    void setEndSpinVar(float var) override;

    void updateQuadWithParticle(sCCParticle& particle, CGPoint newPosition) override;
    /// Nothing without a texture or a live particle.
    void draw() override;

    const ccPointSprite& vertexAt(unsigned index) const { return vertices_.at(index); }

protected:
    ~CCParticleSystemPoint() override = default;

    std::vector<ccPointSprite> vertices_;
    /// The largest point the GL draws, in pixels.
    float maxPointSize_ = 0;
};

}  // namespace nimbrel2d
