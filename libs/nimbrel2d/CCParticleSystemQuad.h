#pragma once

#include <vector>

#include "libs/nimbrel2d/CCParticleSystem.h"

namespace nimbrel2d {

class CCSpriteFrame;

/// Draws every live particle as a textured, coloured, rotated square, all in one indexed draw.
class CCParticleSystemQuad : public CCParticleSystem {
public:
    CC_PARTICLE_FACTORY(CCParticleSystemQuad)
    /// The most particles 16-bit indices reach.
    static constexpr unsigned kMaxParticles = 16384;

    /// Refuses more than kMaxParticles.
    [[nodiscard]] bool initWithTotalParticles(unsigned count) override;
    /// Also resizes the quads (up to kMaxParticles).
    void setTotalParticles(unsigned count) override;

    /// Maps every quad over `rect` (points) of the texture; nothing until there is a texture.
    void initTexCoordsWithRect(CGRect rect);
    /// Maps the quads over the texture's image.
    void setTexture(CCTexture2D* texture) override;
    void setTexture(CCTexture2D* texture, CGRect rect);
    /// Shows the frame's texture (its whole image); the frame must have no offset.
    void setDisplayFrame(CCSpriteFrame* frame);

    void updateQuadWithParticle(sCCParticle& particle, CGPoint newPosition) override;
    void draw() override;

    const ccV2F_C4F_T2F_Quad& quadAt(unsigned index) const { return quads_.at(index); }

protected:
    ~CCParticleSystemQuad() override = default;
    /// Two triangles per slot: (bl, br, tl) and (tr, tl, br).
    void initIndices();
    /// Quads and indices for the capacity, keeping the texture mapping.
    void allocateQuads();

    std::vector<ccV2F_C4F_T2F_Quad> quads_;
    std::vector<GLushort> indices_;
    /// The texture rectangle the quads are mapped over, in points.
    CGRect textureRect_{};
};

}  // namespace nimbrel2d
