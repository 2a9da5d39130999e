#pragma once

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCTextureProtocol.h"
#include "platform/foundation/Ref.h"

namespace platform {
class Value;
}

namespace nimbrel2d {

class CCTexture2D;

/// Emitter modes.
inline constexpr int kCCParticleModeGravity = 0;
inline constexpr int kCCParticleModeRadius = 1;

/// Position types: where a particle stays when the emitter or its ancestors move.
inline constexpr int kCCPositionTypeFree = 0;      ///< where it was emitted, in world space
inline constexpr int kCCPositionTypeRelative = 1;  ///< where it was emitted, in the parent's space
inline constexpr int kCCPositionTypeGrouped = 2;   ///< moves with the emitter

/// An emitter that never stops by itself.
inline constexpr float kCCParticleDurationInfinity = -1;
/// An end size or end radius that keeps the start one.
inline constexpr float kCCParticleStartSizeEqualToEndSize = -1;
inline constexpr float kCCParticleStartRadiusEqualToEndRadius = -1;

/// One particle; everything in pixels.
struct sCCParticle {
    CGPoint pos{};       ///< relative to the emitter's origin at the particle's birth
    CGPoint startPos{};  ///< where the emitter was at its birth (free and relative types)
    ccColor4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;  ///< degrees, clockwise when drawn
    ccTime timeToLive = 0;
    struct Gravity {
        CGPoint dir{};  ///< velocity, per second
        float radialAccel = 0, tangentialAccel = 0;
    } modeA;
    struct Radius {
        float angle = 0, degreesPerSecond = 0;  ///< both in radians
        float radius = 0, deltaRadius = 0;
    } modeB;
};

/// The class factory of an emitter class: an emitter of that class from a property-list file.
#define CC_PARTICLE_FACTORY(Self)                                                     \
    PF_NO_FACTORY(Self, node);                                                        \
    static Self* particleWithFile(const std::string& plist) {                         \
        Self* made = new Self;                                                        \
        return ::platform::autoreleaseIfInitialised(made, made->initWithFile(plist)); \
    }

/// Emits particles at a steady rate and moves, colours, sizes and spins each one over its life. It
/// draws nothing itself: every moved particle goes to updateQuadWithParticle, which drawing
/// subclasses implement. Configured in code or from a property-list file.
class CCParticleSystem : public CCNode, public CCTextureProtocol {
public:
    CC_PARTICLE_FACTORY(CCParticleSystem)

    /// Refused: an emitter needs a capacity.
    [[nodiscard]] bool init() override;
    /// The designated initialiser: room for `count` particles, active, gravity mode, free type.
    [[nodiscard]] virtual bool initWithTotalParticles(unsigned count);
    [[nodiscard]] bool initWithFile(const std::string& plist);
    /// Reads a particle dictionary; false (with a log line) for one that cannot make an emitter.
    [[nodiscard]] bool initWithDictionary(const platform::Value& dictionary);

    /// Adds one particle at the end of the live ones; false when full.
    bool addParticle();
    void initParticle(sCCParticle& particle);
    void update(ccTime dt) override;
    /// Emission stops; living particles run out their lives.
    void stopSystem();
    /// Emission restarts; the living particles die at the next update.
    void resetSystem();
    bool isFull() const { return particleCount_ == totalParticles_; }

    /// The per-particle drawing step: `newPosition` is where the particle is drawn, in pixels.
    virtual void updateQuadWithParticle(sCCParticle& particle, CGPoint newPosition);
    /// Called after every particle of an update has been moved.
    virtual void postStep();

    CCTexture2D* texture() const override { return texture_.get(); }
    /// A texture without premultiplied alpha turns the default blend's source factor to its alpha.
    void setTexture(CCTexture2D* texture) override;
    ccBlendFunc blendFunc() const override { return blendFunc_; }
    void setBlendFunc(ccBlendFunc blendFunc) override { blendFunc_ = blendFunc; }
    bool blendAdditive() const;
    void setBlendAdditive(bool additive);

    bool active() const { return active_; }
    unsigned particleCount() const { return particleCount_; }
    unsigned totalParticles() const { return totalParticles_; }
    /// Resizes the particle storage: particles beyond a smaller capacity are dropped.
    virtual void setTotalParticles(unsigned count);
    const sCCParticle& particleAt(unsigned index) const { return particles_.at(index); }

    ccTime duration() const { return duration_; }
    void setDuration(ccTime duration) { duration_ = duration; }
    ccTime elapsed() const { return elapsed_; }
    CGPoint sourcePosition() const { return sourcePosition_; }
    void setSourcePosition(CGPoint position) { sourcePosition_ = position; }
    CGPoint posVar() const { return posVar_; }
    void setPosVar(CGPoint var) { posVar_ = var; }
    float angle() const { return angle_; }
    void setAngle(float angle) { angle_ = angle; }
    float angleVar() const { return angleVar_; }
    void setAngleVar(float var) { angleVar_ = var; }
    int emitterMode() const { return emitterMode_; }
    void setEmitterMode(int mode) { emitterMode_ = mode; }
    int positionType() const { return positionType_; }
    void setPositionType(int type) { positionType_ = type; }
    bool autoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    float emissionRate() const { return emissionRate_; }
    void setEmissionRate(float rate) { emissionRate_ = rate; }

    // Sizes and spins are virtual: an emitter that cannot draw every value refuses the others.
    float startSize() const { return startSize_; }
    virtual void setStartSize(float size) { startSize_ = size; }
    float startSizeVar() const { return startSizeVar_; }
    void setStartSizeVar(float var) { startSizeVar_ = var; }
    float endSize() const { return endSize_; }
    virtual void setEndSize(float size) { endSize_ = size; }
    float endSizeVar() const { return endSizeVar_; }
    void setEndSizeVar(float var) { endSizeVar_ = var; }
    float life() const { return life_; }
    void setLife(float life) { life_ = life; }
    float lifeVar() const { return lifeVar_; }
    void setLifeVar(float var) { lifeVar_ = var; }
    ccColor4F startColor() const { return startColor_; }
    void setStartColor(ccColor4F color) { startColor_ = color; }
    ccColor4F startColorVar() const { return startColorVar_; }
    void setStartColorVar(ccColor4F var) { startColorVar_ = var; }
    ccColor4F endColor() const { return endColor_; }
    void setEndColor(ccColor4F color) { endColor_ = color; }
    ccColor4F endColorVar() const { return endColorVar_; }
    void setEndColorVar(ccColor4F var) { endColorVar_ = var; }
    float startSpin() const { return startSpin_; }
    virtual void setStartSpin(float spin) { startSpin_ = spin; }
    float startSpinVar() const { return startSpinVar_; }
    virtual void setStartSpinVar(float var) { startSpinVar_ = var; }
    float endSpin() const { return endSpin_; }
    virtual void setEndSpin(float spin) { endSpin_ = spin; }
    float endSpinVar() const { return endSpinVar_; }
    virtual void setEndSpinVar(float var) { endSpinVar_ = var; }

    // Gravity mode only.
    CGPoint gravity() const { return gravityMode().gravity; }
    void setGravity(CGPoint g) { gravityMode().gravity = g; }
    float speed() const { return gravityMode().speed; }
    void setSpeed(float v) { gravityMode().speed = v; }
    float speedVar() const { return gravityMode().speedVar; }
    void setSpeedVar(float v) { gravityMode().speedVar = v; }
    float tangentialAccel() const { return gravityMode().tangentialAccel; }
    void setTangentialAccel(float v) { gravityMode().tangentialAccel = v; }
    float tangentialAccelVar() const { return gravityMode().tangentialAccelVar; }
    void setTangentialAccelVar(float v) { gravityMode().tangentialAccelVar = v; }
    float radialAccel() const { return gravityMode().radialAccel; }
    void setRadialAccel(float v) { gravityMode().radialAccel = v; }
    float radialAccelVar() const { return gravityMode().radialAccelVar; }
    void setRadialAccelVar(float v) { gravityMode().radialAccelVar = v; }

    // Radius mode only.
    float startRadius() const { return radiusMode().startRadius; }
    void setStartRadius(float v) { radiusMode().startRadius = v; }
    float startRadiusVar() const { return radiusMode().startRadiusVar; }
    void setStartRadiusVar(float v) { radiusMode().startRadiusVar = v; }
    float endRadius() const { return radiusMode().endRadius; }
    void setEndRadius(float v) { radiusMode().endRadius = v; }
    float endRadiusVar() const { return radiusMode().endRadiusVar; }
    void setEndRadiusVar(float v) { radiusMode().endRadiusVar = v; }
    float rotatePerSecond() const { return radiusMode().rotatePerSecond; }
    void setRotatePerSecond(float v) { radiusMode().rotatePerSecond = v; }
    float rotatePerSecondVar() const { return radiusMode().rotatePerSecondVar; }
    void setRotatePerSecondVar(float v) { radiusMode().rotatePerSecondVar = v; }

protected:
    ~CCParticleSystem() override = default;

    struct GravitySettings {
        CGPoint gravity{};
        float speed = 0, speedVar = 0;
        float tangentialAccel = 0, tangentialAccelVar = 0;
        float radialAccel = 0, radialAccelVar = 0;
    };
    struct RadiusSettings {
        float startRadius = 0, startRadiusVar = 0;
        float endRadius = 0, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
    };
    /// The settings of one mode; asserts that the emitter is in it.
    GravitySettings& gravityMode();
    const GravitySettings& gravityMode() const;
    RadiusSettings& radiusMode();
    const RadiusSettings& radiusMode() const;

    /// Where the emitter is now, in pixels, as its position type counts it.
    CGPoint currentPosition();
    /// Moves, colours, sizes and spins one live particle by dt.
    void moveParticle(sCCParticle& particle, ccTime dt);
    bool loadTexture(const platform::Value& dictionary);

    bool active_ = false;
    ccTime duration_ = 0;
    ccTime elapsed_ = 0;
    CGPoint sourcePosition_{};
    CGPoint posVar_{};
    float angle_ = 0, angleVar_ = 0;
    int emitterMode_ = kCCParticleModeGravity;
    GravitySettings modeA_;
    RadiusSettings modeB_;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
    float life_ = 0, lifeVar_ = 0;
    ccColor4F startColor_, startColorVar_, endColor_, endColorVar_;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    std::vector<sCCParticle> particles_;
    unsigned totalParticles_ = 0;
    unsigned particleCount_ = 0;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    platform::Ref<CCTexture2D> texture_;
    ccBlendFunc blendFunc_;
    int positionType_ = kCCPositionTypeFree;
    bool autoRemoveOnFinish_ = false;
    /// The particle being moved; equals particleCount_ after an update.
    unsigned particleIdx_ = 0;
};

}  // namespace nimbrel2d
