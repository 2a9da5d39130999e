#pragma once

#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCAnimation.h"

namespace nimbrel2d {

/// Steps a sprite through an animation's frames, each for an equal share of the duration; with
/// restoreOriginalFrame, the sprite shows the frame it had before once the action stops. A target
/// that is not a sprite, or an animation without frames, is left alone.
class CCAnimate : public CCActionInterval {
public:
    /// Duration: the number of frames × the animation's delay; restores the original frame.
    static CCAnimate* actionWithAnimation(CCAnimation* animation);
    static CCAnimate* actionWithAnimation(CCAnimation* animation, bool restoreOriginalFrame);
    static CCAnimate* actionWithDuration(ccTime duration, CCAnimation* animation, bool restoreOriginalFrame);
    /// Each asserts an animation ("Animate: argument Animation must be non-nil").
    [[nodiscard]] bool initWithAnimation(CCAnimation* animation);
    [[nodiscard]] bool initWithAnimation(CCAnimation* animation, bool restoreOriginalFrame);
    [[nodiscard]] bool initWithDuration(ccTime duration, CCAnimation* animation, bool restoreOriginalFrame);

    CCAnimation* animation() const { return animation_; }
    void setAnimation(CCAnimation* animation) { animation_ = animation; }

    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(ccTime t) override;
    /// Copies of the frames in reverse order, same delay, duration and flag.
    CCAnimate* reverse() override;
    /// Shares the animation.
    CCAnimate* copy() const override;

private:
    platform::Ref<CCAnimation> animation_;
    platform::Ref<CCSpriteFrame> origFrame_;
    bool restoreOriginalFrame_ = true;
};

}  // namespace nimbrel2d
