#pragma once

#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/Platforms/iOS/CCTouchDelegateProtocol.h"
#include "platform/app/Accelerometer.h"

namespace nimbrel2d {

/// The node that receives touches and accelerometer readings. It is a registered touch delegate
/// exactly while it runs with touch enabled (a standard one at priority 0 unless a subclass registers
/// otherwise), and the accelerometer's delegate while it runs with the accelerometer enabled, from
/// the end of the transition that brought it in. The phase and accelerometer methods are left to
/// subclasses; a subclass that implements phase methods declares them in implementedTouchMethods()
/// or implementedTouchesMethods().
class CCLayer : public CCNode,
                public platform::AccelerometerDelegate,
                public CCStandardTouchDelegate,
                public CCTargetedTouchDelegate {
public:
    PF_FACTORY(CCLayer, node);
    /// Window-sized, anchored at its centre, positioned by its corner; touch and accelerometer off.
    [[nodiscard]] bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    /// Registers with the touch dispatcher; subclasses override it to register as targeted.
    virtual void registerWithTouchDispatcher();

    bool isTouchEnabled() const { return isTouchEnabled_; }
    virtual void setIsTouchEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return isAccelerometerEnabled_; }
    virtual void setIsAccelerometerEnabled(bool enabled);

    /// A targeted layer must answer this itself: asserts, then claims.
    bool ccTouchBegan(Touch* touch, Event* event) override;

protected:
    ~CCLayer() override = default;

    bool isTouchEnabled_ = false;
    bool isAccelerometerEnabled_ = false;
};

}  // namespace nimbrel2d
