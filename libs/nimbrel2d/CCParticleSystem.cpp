/*
 * Runs a CPU particle emitter whose storage keeps the live particles packed in the first
 * particleCount_ slots of particles_. An emitter is initialised with a capacity, either directly
 * or from a property-list dictionary that also supplies its settings and texture. On each
 * scheduled update it emits by accumulated time, ages every live particle, swaps dead ones out
 * with the last live one, and moves the rest. Each moved particle goes to the virtual
 * updateQuadWithParticle, then postStep runs once. initWithTotalParticles must precede any
 * configuration because it resets the blend, mode and position type; mode setters need the
 * matching emitter mode.
 */
#include "libs/nimbrel2d/CCParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>

#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/Support/CCFileUtils.h"
#include "libs/nimbrel2d/Support/CGPointExtension.h"
#include "libs/nimbrel2d/Support/ZipUtils.h"
#include "libs/nimbrel2d/Support/base64.h"
#include "libs/nimbrel2d/ccMacros.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"

namespace nimbrel2d {

namespace {

// π / 180, turning degrees into radians.
constexpr float kDegreesToRadians = 0.017453292f;

/// A fresh draw in [-1, 1).
float randomMinus1To1() { return static_cast<float>(random()) * (1.0f / (1u << 30)) - 1.0f; }

/// base ± spread.
float vary(float base, float spread) { return base + spread * randomMinus1To1(); }

// Each channel is varied and clamped on its own; base 0.5 with spread 0.5 gives any value in [0,
// 1).
ccColor4F varyClamped(ccColor4F base, ccColor4F spread) {
    auto one = [](float b, float s) { return std::clamp(vary(b, s), 0.0f, 1.0f); };
    return {one(base.r, spread.r), one(base.g, spread.g), one(base.b, spread.b), one(base.a, spread.a)};
}

// Multiplies both coordinates by one factor, used for the content scale factor and for
// acceleration magnitudes.
CGPoint scaled(CGPoint p, float s) { return {p.x * s, p.y * s}; }

/// Frees a buffer that the decoders allocate with malloc.
struct FreeBuffer {
    // Matches malloc'd decoder output, so unique_ptr can own it.
    void operator()(unsigned char* buffer) const { std::free(buffer); }
};
using Buffer = std::unique_ptr<unsigned char, FreeBuffer>;

/// Base64, then zlib or gzip: the image file embedded in a particle list; nullptr (logged) when it
/// does not decode to an image.
platform::Image* embeddedImage(const std::string& text) {
    unsigned char* decoded = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                           static_cast<unsigned>(text.size()), &decoded);
    // Owned at once, so the buffer is freed on every return path, failures included.
    const Buffer decodedBuffer(decoded);
    if (decodedLength <= 0) {
        platform::logMessage("CCParticleSystem: error decoding textureImageData");
        return nullptr;
    }
    unsigned char* inflated = nullptr;
    // Inflates the decoded bytes; a zero or negative length means failure.
    const int inflatedLength = ccInflateMemory(decoded, static_cast<unsigned>(decodedLength), &inflated);
    const Buffer inflatedBuffer(inflated);
    if (inflatedLength <= 0) {
        platform::logMessage("CCParticleSystem: error ungzipping textureImageData");
        return nullptr;
    }
    return platform::Image::imageWithData(std::span<const std::uint8_t>(inflated, inflatedLength));
}

}  // namespace

// Construction

bool CCParticleSystem::init() {
    // An emitter has no default capacity, so the plain init always fails.
    PF_ASSERT(false, "CCParticleSystem: Init not supported.");
    return false;
}

bool CCParticleSystem::initWithTotalParticles(unsigned count) {
    if (!CCNode::init()) return false;
    // A huge count that cannot be allocated turns into a logged false instead of an escaping
    // exception.
    try {
        particles_.resize(count);
    } catch (const std::bad_alloc&) {
        platform::logMessage("Particle system: not enough memory");
        return false;
    }
    totalParticles_ = count;
    active_ = true;
    // The default blend; setTexture may later change its source factor for a texture without
    // premultiplied alpha.
    blendFunc_ = {CC_BLEND_SRC, CC_BLEND_DST};
    positionType_ = kCCPositionTypeFree;
    emitterMode_ = kCCParticleModeGravity;
    autoRemoveOnFinish_ = false;
    // After the actions (priority 0), so a particle starts where this frame's actions put the emitter.
    scheduleUpdateWithPriority(1);
    return true;
}

bool CCParticleSystem::initWithFile(const std::string& plist) {
    const std::optional<platform::Value> dictionary =
        platform::PropertyList::readFile(CCFileUtils::fullPathFromRelativePath(plist));
    if (!dictionary || !dictionary->isDictionary()) {
        platform::logMessage("Particles: file not found");
        return false;
    }
    return initWithDictionary(*dictionary);
}

bool CCParticleSystem::initWithDictionary(const platform::Value& d) {
    const int maxParticles = d["maxParticles"].intValue();
    // Rejected before the cast, where a negative count would become a huge unsigned capacity.
    if (maxParticles < 0) {
        platform::logMessage("nimbrel2d: Particles: invalid maxParticles %d", maxParticles);
        return false;
    }
    // Runs first: it resets mode, blend and position type, which the reads below overwrite.
    if (!initWithTotalParticles(static_cast<unsigned>(maxParticles))) return false;

    // Builds the four channel keys from one prefix, e.g. "startColor" gives "startColorRed"
    // through "startColorAlpha".
    auto colour = [&](const char* prefix) {
        const std::string p = prefix;
        return ccColor4F{d[p + "Red"].floatValue(), d[p + "Green"].floatValue(), d[p + "Blue"].floatValue(),
                         d[p + "Alpha"].floatValue()};
    };
    angle_ = d["angle"].floatValue();
    angleVar_ = d["angleVariance"].floatValue();
    duration_ = d["duration"].floatValue();
    blendFunc_.src = static_cast<GLenum>(d["blendFuncSource"].intValue());
    blendFunc_.dst = static_cast<GLenum>(d["blendFuncDestination"].intValue());
    startColor_ = colour("startColor");
    startColorVar_ = colour("startColorVariance");
    endColor_ = colour("finishColor");
    endColorVar_ = colour("finishColorVariance");
    startSize_ = d["startParticleSize"].floatValue();
    startSizeVar_ = d["startParticleSizeVariance"].floatValue();
    endSize_ = d["finishParticleSize"].floatValue();
    endSizeVar_ = d["finishParticleSizeVariance"].floatValue();
    // The file's source position places the node itself; sourcePosition_ is not set here.
    setPosition({d["sourcePositionx"].floatValue(), d["sourcePositiony"].floatValue()});
    posVar_ = {d["sourcePositionVariancex"].floatValue(), d["sourcePositionVariancey"].floatValue()};

    // The type picks which mode's keys are read; any value other than the two modes fails init.
    emitterMode_ = d["emitterType"].intValue();
    if (emitterMode_ == kCCParticleModeGravity) {
        modeA_.gravity = {d["gravityx"].floatValue(), d["gravityy"].floatValue()};
        modeA_.speed = d["speed"].floatValue();
        modeA_.speedVar = d["speedVariance"].floatValue();
        modeA_.radialAccel = d["radialAcceleration"].floatValue();
        modeA_.radialAccelVar = d["radialAccelVariance"].floatValue();
        modeA_.tangentialAccel = d["tangentialAcceleration"].floatValue();
        modeA_.tangentialAccelVar = d["tangentialAccelVariance"].floatValue();
    } else if (emitterMode_ == kCCParticleModeRadius) {
        // The file's maximum radius is where particles start and its minimum where they end, with
        // no end spread.
        modeB_.startRadius = d["maxRadius"].floatValue();
        modeB_.startRadiusVar = d["maxRadiusVariance"].floatValue();
        modeB_.endRadius = d["minRadius"].floatValue();
        modeB_.endRadiusVar = 0;
        modeB_.rotatePerSecond = d["rotatePerSecond"].floatValue();
        modeB_.rotatePerSecondVar = d["rotatePerSecondVariance"].floatValue();
    } else {
        platform::logMessage("Invalid emitterType in config file");
        return false;
    }

    life_ = d["particleLifespan"].floatValue();
    lifeVar_ = d["particleLifespanVariance"].floatValue();
    // Capacity spread over one life: 200 particles of 4 second life give 50 per second, so the
    // pool fills just as the first ones die.
    emissionRate_ = static_cast<float>(totalParticles_) / life_;
    // The texture comes last, and its outcome is the init result.
    return loadTexture(d);
}

bool CCParticleSystem::loadTexture(const platform::Value& d) {
    const std::string name = d["textureFileName"].stringValue();
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    // The named file is tried first; the embedded data is used only if it gave no texture.
    if (!name.empty()) setTexture(cache->addImage(name));
    const platform::Value& embedded = d["textureImageData"];
    if (!texture_ && !embedded.isNull()) {
        platform::Image* image = embeddedImage(embedded.stringValue());
        // The list's file name keys the cache entry, so a second emitter of that name shares it.
        if (image) setTexture(cache->addCGImage(image, name.empty() ? std::nullopt : std::optional(name)));
    }
    // Neither source gave a texture, so the emitter cannot draw and init fails.
    if (!texture_) {
        platform::logMessage("CCParticleSystem: error loading the texture");
        return false;
    }
    return true;
}

// Particles

bool CCParticleSystem::addParticle() {
    // Live particles are packed, so slot particleCount_ is always the first free one.
    if (isFull()) return false;
    initParticle(particles_[particleCount_]);
    ++particleCount_;
    return true;
}

void CCParticleSystem::initParticle(sCCParticle& p) {
    const float s = CC_CONTENT_SCALE_FACTOR();
    // A negative draw becomes zero life, and the particle dies at the next update.
    p.timeToLive = std::max(0.0f, vary(life_, lifeVar_));
    // The source position varied by posVar_, converted from points to pixels.
    p.pos.x = vary(sourcePosition_.x, posVar_.x) * s;
    p.pos.y = vary(sourcePosition_.y, posVar_.y) * s;

    const ccColor4F start = varyClamped(startColor_, startColorVar_);
    const ccColor4F end = varyClamped(endColor_, endColorVar_);
    p.color = start;
    // Per-second changes that reach the end colour at death: alpha from 1 to 0 over 2 seconds
    // gives -0.5 per second.
    p.deltaColor = {(end.r - start.r) / p.timeToLive, (end.g - start.g) / p.timeToLive,
                    (end.b - start.b) / p.timeToLive, (end.a - start.a) / p.timeToLive};

    const float startSize = std::max(0.0f, vary(startSize_, startSizeVar_)) * s;
    p.size = startSize;
    // The -1 sentinel keeps the start size for the whole life.
    if (endSize_ == kCCParticleStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, vary(endSize_, endSizeVar_)) * s;
        p.deltaSize = (endSize - startSize) / p.timeToLive;
    }

    const float startSpin = vary(startSpin_, startSpinVar_);
    const float endSpin = vary(endSpin_, endSpinVar_);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / p.timeToLive;

    // Grouped particles are drawn relative to the emitter, so they need no birth position.
    if (positionType_ != kCCPositionTypeGrouped) p.startPos = currentPosition();

    const float a = vary(angle_, angleVar_) * kDegreesToRadians;
    if (emitterMode_ == kCCParticleModeGravity) {
        const float v = vary(modeA_.speed, modeA_.speedVar) * s;
        // The velocity vector: angle 90 with speed 180 gives (0, 180), straight up.
        p.modeA.dir = {std::cos(a) * v, std::sin(a) * v};
        p.modeA.radialAccel = vary(modeA_.radialAccel, modeA_.radialAccelVar) * s;
        p.modeA.tangentialAccel = vary(modeA_.tangentialAccel, modeA_.tangentialAccelVar) * s;
    } else {
        const float startRadius = vary(modeB_.startRadius, modeB_.startRadiusVar) * s;
        const float endRadius = vary(modeB_.endRadius, modeB_.endRadiusVar) * s;
        p.modeB.radius = startRadius;
        p.modeB.angle = a;
        // The check is on the setting, not the varied end radius.
        p.modeB.deltaRadius = modeB_.endRadius == kCCParticleStartRadiusEqualToEndRadius
                                  ? 0
                                  : (endRadius - startRadius) / p.timeToLive;
        p.modeB.degreesPerSecond =
            vary(modeB_.rotatePerSecond, modeB_.rotatePerSecondVar) * kDegreesToRadians;
    }
}

CGPoint CCParticleSystem::currentPosition() {
    const float s = CC_CONTENT_SCALE_FACTOR();
    switch (positionType_) {
        case kCCPositionTypeFree:
            return scaled(convertToWorldSpace(CGPointZero), s);
        case kCCPositionTypeRelative:
            return scaled(position_, s);
        default:
            return CGPointZero;
    }
}

void CCParticleSystem::moveParticle(sCCParticle& p, ccTime dt) {
    if (emitterMode_ == kCCParticleModeGravity) {
        // The unit direction from the emitter's origin; a particle at the origin gets none rather
        // than normalising a zero vector.
        const CGPoint n = (p.pos.x || p.pos.y) ? ccpNormalize(p.pos) : CGPointZero;
        const CGPoint radial = scaled(n, p.modeA.radialAccel);
        // (-y, x) is the radial direction turned 90° counter-clockwise.
        const CGPoint tangential = scaled({-n.y, n.x}, p.modeA.tangentialAccel);
        const CGPoint accel = {radial.x + tangential.x + modeA_.gravity.x,
                               radial.y + tangential.y + modeA_.gravity.y};
        // Velocity is updated before position, so the step moves by the new velocity.
        p.modeA.dir.x += accel.x * dt;
        p.modeA.dir.y += accel.y * dt;
        p.pos.x += p.modeA.dir.x * dt;
        p.pos.y += p.modeA.dir.y * dt;
    } else {
        p.modeB.angle += p.modeB.degreesPerSecond * dt;
        p.modeB.radius += p.modeB.deltaRadius * dt;
        // Polar placement with both signs flipped: angle 0 and radius 10 give (-10, 0).
        p.pos = {-std::cos(p.modeB.angle) * p.modeB.radius, -std::sin(p.modeB.angle) * p.modeB.radius};
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    // Shrinking stops at zero size.
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void CCParticleSystem::update(ccTime dt) {
    // 1 / rate is the gap between births; at 50 per second it is 0.02 s, and a 1/60 s frame adds a
    // particle only once the counter exceeds it.
    if (active_ && emissionRate_ != 0) {
        const float rate = 1.0f / emissionRate_;
        emitCounter_ += dt;
        while (particleCount_ < totalParticles_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // The -1 duration never stops; otherwise emission stops once elapsed time passes the
        // duration, e.g. after 0.1 s for Explosion.
        if (duration_ != kCCParticleDurationInfinity && duration_ < elapsed_) stopSystem();
    }

    // Read once per update and used for every particle drawn in it.
    const CGPoint current = currentPosition();
    particleIdx_ = 0;
    while (particleIdx_ < particleCount_) {
        sCCParticle& p = particles_[particleIdx_];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Keep the live ones packed at the front: the last takes the dead one's slot and is
            // moved next.
            if (particleIdx_ != particleCount_ - 1) p = particles_[particleCount_ - 1];
            --particleCount_;
            if (particleCount_ == 0 && autoRemoveOnFinish_) {
                // Holds a reference so this node survives being removed from its parent until the
                // method returns.
                platform::Ref<CCParticleSystem> keep(this);
                unscheduleUpdate();
                if (parent_) parent_->removeChild(this, true);
                return;
            }
            continue;
        }
        moveParticle(p, dt);
        // Free and relative particles are shifted back by how far the emitter moved since their
        // birth: born at x 100, emitter now at 150, pos 10 gives -40, which stays at 110 on
        // screen.
        const CGPoint drawn =
            positionType_ == kCCPositionTypeGrouped
                ? p.pos
                : CGPoint{p.pos.x - (current.x - p.startPos.x), p.pos.y - (current.y - p.startPos.y)};
        updateQuadWithParticle(p, drawn);
        ++particleIdx_;
    }
    postStep();
}

// Empty hooks; drawing subclasses override them.
void CCParticleSystem::updateQuadWithParticle(sCCParticle&, CGPoint) {}

void CCParticleSystem::postStep() {}

void CCParticleSystem::stopSystem() {
    active_ = false;
    // Elapsed is pinned at the duration, and the counter is cleared so no backlog is emitted on
    // restart.
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void CCParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    // Zero life makes each one die at the next update's check, and elapsed 0 lets a finite
    // duration run again.
    for (unsigned i = 0; i < particleCount_; ++i) particles_[i].timeToLive = 0;
}

void CCParticleSystem::setTotalParticles(unsigned count) {
    particles_.resize(count);
    totalParticles_ = count;
    particleCount_ = std::min(particleCount_, count);
    // Keeps the rule that particleIdx_ equals particleCount_ outside an update.
    particleIdx_ = particleCount_;
}

// Texture and blend

void CCParticleSystem::setTexture(CCTexture2D* texture) {
    texture_ = texture;
    // Only a blend still at the default is changed; a custom blend is kept.
    if (texture && !texture->hasPremultipliedAlpha() && blendFunc_ == ccBlendFunc{CC_BLEND_SRC, CC_BLEND_DST})
        blendFunc_.src = GL_SRC_ALPHA;
}

// Additive means exactly (GL_SRC_ALPHA, GL_ONE).
bool CCParticleSystem::blendAdditive() const { return blendFunc_ == ccBlendFunc{GL_SRC_ALPHA, GL_ONE}; }

void CCParticleSystem::setBlendAdditive(bool additive) {
    // Plain blend follows the texture: the default pair when there is none or its alpha is
    // premultiplied, otherwise straight alpha blending.
    if (additive)
        blendFunc_ = {GL_SRC_ALPHA, GL_ONE};
    else if (!texture_ || texture_->hasPremultipliedAlpha())
        blendFunc_ = {CC_BLEND_SRC, CC_BLEND_DST};
    else
        blendFunc_ = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

// Mode settings

CCParticleSystem::GravitySettings& CCParticleSystem::gravityMode() {
    // Every gravity getter and setter goes through here, so using them in radius mode trips this
    // assert.
    PF_ASSERT(emitterMode_ == kCCParticleModeGravity, "Particle Mode should be Gravity");
    return modeA_;
}

const CCParticleSystem::GravitySettings& CCParticleSystem::gravityMode() const {
    // Shares the non-const accessor's assert instead of repeating it.
    return const_cast<CCParticleSystem*>(this)->gravityMode();
}

CCParticleSystem::RadiusSettings& CCParticleSystem::radiusMode() {
    PF_ASSERT(emitterMode_ == kCCParticleModeRadius, "Particle Mode should be Radius");
    return modeB_;
}

const CCParticleSystem::RadiusSettings& CCParticleSystem::radiusMode() const {
    return const_cast<CCParticleSystem*>(this)->radiusMode();
}

}  // namespace nimbrel2d
