/*
 * Keeps one four-corner vertex record per particle slot and a fixed index list that turns each
 * record into two triangles, so all live slots draw in one indexed call. initWithTotalParticles
 * and setTotalParticles size quads_ and indices_ from the base's capacity through allocateQuads,
 * which also rebuilds the indices and maps texture coordinates again from textureRect_.
 * updateQuadWithParticle fills the slot at particleIdx_ with colour and rotated corners only,
 * leaving the texture coordinates as last mapped. setTexture and setDisplayFrame map the
 * coordinates again when the texture or rectangle is set.
 */
#include "libs/nimbrel2d/CCParticleSystemQuad.h"

#include <cmath>

#include "libs/nimbrel2d/CCSpriteFrame.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/app/GLState.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

bool CCParticleSystemQuad::initWithTotalParticles(unsigned count) {
    // 16384 slots of 4 vertices are 65536 vertices, so the last slot's last corner is index 65535,
    // the top of a GLushort. The count is refused before the base is initialised.
    if (count > kMaxParticles) {
        platform::logMessage("nimbrel2d: Particle system: not enough memory");
        return false;
    }
    // The base sets totalParticles_, which allocateQuads sizes from.
    if (!CCParticleSystem::initWithTotalParticles(count)) return false;
    allocateQuads();
    return true;
}

void CCParticleSystemQuad::setTotalParticles(unsigned count) {
    // Here a larger count is cut rather than refused: 20000 becomes 16384.
    CCParticleSystem::setTotalParticles(std::min(count, kMaxParticles));
    allocateQuads();
}

void CCParticleSystemQuad::allocateQuads() {
    quads_.resize(totalParticles_);
    indices_.resize(totalParticles_ * 6);
    // The quads a resize adds have not been mapped yet, so every quad is mapped again.
    initIndices();
    initTexCoordsWithRect(textureRect_);
}

void CCParticleSystemQuad::initIndices() {
    for (unsigned i = 0; i < totalParticles_; ++i) {
        // Slot 2 gives v = 8 and writes 8, 9, 10, 11, 10, 9 at index positions 12 to 17.
        const auto v = static_cast<GLushort>(i * 4);
        const GLushort six[] = {
            v, GLushort(v + 1), GLushort(v + 2), GLushort(v + 3), GLushort(v + 2), GLushort(v + 1)};
        std::copy(std::begin(six), std::end(six), indices_.begin() + i * 6);
    }
}

void CCParticleSystemQuad::initTexCoordsWithRect(CGRect rect) {
    textureRect_ = rect;
    // Without a texture there is nothing to map onto yet: setTexture maps the quads.
    if (!texture_) return;
    // The rectangle is in points; times the scale factor it is in pixels, and over the texture's
    // pixel size it is in texture units. A rect (32, 0, 32, 32) at scale 2 on a 256 by 128 texture
    // gives left 0.25, right 0.5, bottom 0, top 0.5.
    const float s = CC_CONTENT_SCALE_FACTOR();
    const float wide = static_cast<float>(texture_->pixelsWide());
    const float high = static_cast<float>(texture_->pixelsHigh());
    const float left = rect.origin.x * s / wide;
    const float bottom = rect.origin.y * s / high;
    const float right = left + rect.size.width * s / wide;
    const float top = bottom + rect.size.height * s / high;
    // Image rows run from the top, so v is flipped.
    for (ccV2F_C4F_T2F_Quad& quad : quads_) {
        quad.bl.texCoords = {left, top};
        quad.br.texCoords = {right, top};
        quad.tl.texCoords = {left, bottom};
        quad.tr.texCoords = {right, bottom};
    }
}

void CCParticleSystemQuad::setTexture(CCTexture2D* texture) {
    // Over the image only: the power-of-two texture may be larger than the picture.
    const CGSize image = texture ? texture->contentSize() : CGSizeZero;
    setTexture(texture, {CGPointZero, image});
}

void CCParticleSystemQuad::setTexture(CCTexture2D* texture, CGRect rect) {
    // Textures are compared by GL name, with none counting as 0; the base setter is skipped for
    // the same texture, but the coordinates are mapped again either way.
    const GLuint current = texture_ ? texture_->name() : 0;
    const GLuint next = texture ? texture->name() : 0;
    if (current != next) CCParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void CCParticleSystemQuad::setDisplayFrame(CCSpriteFrame* frame) {
    PF_ASSERT(frame->offsetInPixels().x == 0 && frame->offsetInPixels().y == 0,
              "QuadParticle only supports SpriteFrames with no offsets");
    // The frame's own rectangle is not used. When the frame's texture is already shown, nothing is
    // mapped again.
    if (!texture_ || frame->texture()->name() != texture_->name()) setTexture(frame->texture());
}

void CCParticleSystemQuad::updateQuadWithParticle(sCCParticle& p, CGPoint at) {
    ccV2F_C4F_T2F_Quad& quad = quads_[particleIdx_];
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = p.color;
    const float h = p.size / 2;
    // Turns the corner offset (dx, dy) by the angle whose cosine and sine are given, then moves it
    // to the particle's position.
    auto corner = [&](float dx, float dy, float c, float sn) -> ccVertex2F {
        return {dx * c - dy * sn + at.x, dx * sn + dy * c + at.y};
    };
    float c = 1, sn = 0;
    if (p.rotation != 0) {
        // Degrees to radians, negated: rotation 90 gives c = 0, sn = -1, and the corner (h, h)
        // lands at (h, -h) from the centre, a clockwise quarter turn on y-up axes.
        const float r = -p.rotation * 0.017453292f;
        c = std::cos(r);
        sn = std::sin(r);
    }
    quad.bl.vertices = corner(-h, -h, c, sn);
    quad.br.vertices = corner(h, -h, c, sn);
    quad.tl.vertices = corner(-h, h, c, sn);
    quad.tr.vertices = corner(h, h, c, sn);
}

void CCParticleSystemQuad::draw() {
    // Every live particle must have filled its slot before the draw.
    PF_ASSERT(particleIdx_ == particleCount_, "Abnormal error in particle quad");
    platform::GLState::current().bindTexture2D(texture_ ? texture_->name() : 0);
    const auto* base = reinterpret_cast<const GLubyte*>(quads_.data());
    // The four corners of a quad are consecutive vertices of this stride, so the indices count
    // vertices.
    constexpr GLsizei stride = sizeof(ccV2F_C4F_T2F);
    glVertexPointer(2, GL_FLOAT, stride, base + offsetof(ccV2F_C4F_T2F, vertices));
    glColorPointer(4, GL_FLOAT, stride, base + offsetof(ccV2F_C4F_T2F, colors));
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(ccV2F_C4F_T2F, texCoords));
    // The blend is set only when it differs from the default pair, and the default is put back
    // after the draw.
    const bool newBlend = !(blendFunc_ == ccBlendFunc{CC_BLEND_SRC, CC_BLEND_DST});
    if (newBlend) platform::GLState::current().blendFunc(blendFunc_.src, blendFunc_.dst);
    // Six indices per live particle.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(particleIdx_ * 6), GL_UNSIGNED_SHORT, indices_.data());
    if (newBlend) platform::GLState::current().blendFunc(CC_BLEND_SRC, CC_BLEND_DST);
}

}  // namespace nimbrel2d
