#pragma once

#include <box2d/box2d.h>

#include "libs/nimbrel2d/CCNode.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {
class CCAnimation;
class CCSprite;
}  // namespace nimbrel2d

namespace vantorals {

/// Catches a ball that reaches its capture point, holds it still, plays its shot and fires the
/// ball; then waits for the next one. Counted in updates after the capture: the shot's animation
/// starts at the 40th, the ball leaves at the 60th, and from the 111th on the cannon waits again.
class Cannon : public nimbrel2d::CCNode {
public:
    PF_FACTORY(Cannon, node);
    static constexpr int kAnimationUpdate = 40;
    static constexpr int kFiringUpdate = 60;
    static constexpr int kLastUpdate = 110;

    bool init() override;

    void setCPoint(b2Body* body) { cPoint_ = body; }
    b2Body* cPoint() const { return cPoint_; }
    void setVectShooting(b2Vec2 direction) { vectShooting_ = direction; }
    void setShootingForce(float force) { shootingForce_ = force; }
    /// The captured ball while the cannon holds it.
    b2Body* shootingBody() const { return shootingBody_; }
    /// 0 while waiting; else the number of updates since the capture, plus one.
    int shootingDelay() const { return shootingDelay_; }
    nimbrel2d::CCSprite* cannonImage() const { return cannonImage_; }

    void update(nimbrel2d::ccTime dt) override;

protected:
    ~Cannon() override = default;

private:
    void captureBall();
    void fire();

    b2Body* cPoint_ = nullptr;
    b2Vec2 vectShooting_{0, 0};
    float shootingForce_ = 0;
    b2Body* shootingBody_ = nullptr;
    int shootingDelay_ = 0;
    nimbrel2d::CCSprite* cannonImage_ = nullptr;
    platform::Ref<nimbrel2d::CCAnimation> cannonAnimation_;
};

}  // namespace vantorals
