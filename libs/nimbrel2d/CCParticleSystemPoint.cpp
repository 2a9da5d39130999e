#include "libs/nimbrel2d/CCParticleSystemPoint.h"

#include <algorithm>
#include <new>

#include "libs/nimbrel2d/CCConfiguration.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "platform/app/GLState.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

namespace {

/// The value, once it is a size a point can be drawn at.
float checkedSize(float size) {
    PF_ASSERT(size >= 0 && size <= CCParticleSystemPoint::kMaxSize,
              "PointParticleSystem only supports 0 <= size <= 64");
    return size;
}

/// The value, once it is no spin: a point cannot turn.
float checkedSpin(float spin) {
    PF_ASSERT(spin == 0, "PointParticleSystem doesn't support spinning");
    return spin;
}

}  // namespace

bool CCParticleSystemPoint::initWithTotalParticles(unsigned count) {
    const CCConfiguration* gl = CCConfiguration::sharedConfiguration();
    if (!gl->supportsPointSprite() || !gl->supportsPointSizeArray()) {
        platform::logMessage("nimbrel2d: Particle system: the GL has no point sprites");
        return false;
    }
    // The points before the base: once it has scheduled the emitter, a failure would leave it there.
    try {
        vertices_.resize(count);
    } catch (const std::bad_alloc&) {
        platform::logMessage("nimbrel2d: Particle system: not enough memory");
        return false;
    }
    maxPointSize_ = gl->maxPointSize();
    return CCParticleSystem::initWithTotalParticles(count);
}

void CCParticleSystemPoint::setTotalParticles(unsigned count) {
    CCParticleSystem::setTotalParticles(count);
    vertices_.resize(totalParticles_);
}

void CCParticleSystemPoint::setStartSize(float size) { CCParticleSystem::setStartSize(checkedSize(size)); }

void CCParticleSystemPoint::setEndSize(float size) {
    CCParticleSystem::setEndSize(size == kCCParticleStartSizeEqualToEndSize ? size : checkedSize(size));
}

void CCParticleSystemPoint::setStartSpin(float spin) { CCParticleSystem::setStartSpin(checkedSpin(spin)); }
void CCParticleSystemPoint::setStartSpinVar(float var) {
    CCParticleSystem::setStartSpinVar(checkedSpin(var));
}
void CCParticleSystemPoint::setEndSpin(float spin) { CCParticleSystem::setEndSpin(checkedSpin(spin)); }
void CCParticleSystemPoint::setEndSpinVar(float var) { CCParticleSystem::setEndSpinVar(checkedSpin(var)); }

void CCParticleSystemPoint::updateQuadWithParticle(sCCParticle& p, CGPoint at) {
    // Sizes set directly or spread by a variance may pass the limit: no point is drawn larger than
    // the GL can draw.
    vertices_[particleIdx_] = {{at.x, at.y}, p.color, std::min(p.size, maxPointSize_)};
}

void CCParticleSystemPoint::draw() {
    if (particleIdx_ == 0 || !texture_) return;
    // Point sprites make their own texture coordinates.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    platform::GLState::current().bindTexture2D(texture_->name());
    glEnable(GL_POINT_SPRITE_OES);
    glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, GL_TRUE);

    const auto* base = reinterpret_cast<const GLubyte*>(vertices_.data());
    constexpr GLsizei stride = sizeof(ccPointSprite);
    glVertexPointer(2, GL_FLOAT, stride, base + offsetof(ccPointSprite, pos));
    glColorPointer(4, GL_FLOAT, stride, base + offsetof(ccPointSprite, color));
    glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
    glPointSizePointerOES(GL_FLOAT, stride, base + offsetof(ccPointSprite, size));

    const bool newBlend = !(blendFunc_ == ccBlendFunc{CC_BLEND_SRC, CC_BLEND_DST});
    if (newBlend) platform::GLState::current().blendFunc(blendFunc_.src, blendFunc_.dst);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(particleIdx_));
    if (newBlend) platform::GLState::current().blendFunc(CC_BLEND_SRC, CC_BLEND_DST);

    glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
    glDisable(GL_POINT_SPRITE_OES);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

}  // namespace nimbrel2d
