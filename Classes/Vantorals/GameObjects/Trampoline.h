#pragma once

#include "Classes/Vantorals/General/LevelPieces.h"
#include "libs/nimbrel2d/CCNode.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {
class CCAnimation;
class CCSprite;
}  // namespace nimbrel2d

namespace vantorals {

/// Springs when a ball lands on its detector body: a falling ball is sent down faster, so it comes
/// back higher; a rising one is left alone.
class Trampoline : public nimbrel2d::CCNode, public SpringsBodies {
public:
    PF_FACTORY(Trampoline, node);
    /// The factor on a falling ball's vertical speed, whatever the level file gives.
    static constexpr float kJumpingForce = 2.2f;

    bool init() override;

    void setImagePosition(platform::CGPoint position);
    nimbrel2d::CCSprite* image() const { return image_; }

    void springBody(b2Body* ball) override;

protected:
    /// Unloads the animation's sheet unless the level is only restarting.
    ~Trampoline() override;

private:
    nimbrel2d::CCSprite* image_ = nullptr;
    platform::Ref<nimbrel2d::CCAnimation> animation_;
};

}  // namespace vantorals
