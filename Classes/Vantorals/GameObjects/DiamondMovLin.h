#pragma once

#include "Classes/Vantorals/GameObjects/Diamond.h"

namespace vantorals {

/// A diamond going back and forth between two points, resting at each, its sensor following.
class DiamondMovLin : public Diamond {
public:
    PF_NO_FACTORY(DiamondMovLin, node);
    /// The image starts at the point and first goes to anchor 1 in half the travel time.
    static DiamondMovLin* diamondAt(platform::CGPoint position, float speed, float delay,
                                    platform::CGPoint anchor1, platform::CGPoint anchor2);
    /// Seconds per leg, seconds of rest at each anchor, the anchors in points.
    void initSpeed(float speed, float delay, platform::CGPoint anchor1, platform::CGPoint anchor2);

    /// Resting at an anchor.
    bool isDelay() const { return isDelay_; }

    /// Every 1/30 s: the sensor follows the image, until the diamond is collected.
    void update(nimbrel2d::ccTime dt) override;
    void delayOnAnchor1();
    void gotoAnchor2(nimbrel2d::ccTime dt);
    void delayOnAnchor2();
    void gotoAnchor1(nimbrel2d::ccTime dt);

protected:
    ~DiamondMovLin() override = default;

private:
    void goTo(platform::CGPoint anchor, float duration, nimbrel2d::SEL_CallFunc arrived);
    void restThen(nimbrel2d::SEL_SCHEDULE leave);
    /// Ends a rest; false once collected, when the diamond stays where it is.
    bool leave(nimbrel2d::SEL_SCHEDULE rest);

    float speed_ = 0, delay_ = 0;
    platform::CGPoint anchor1_, anchor2_;
    bool isDelay_ = false;
};

}  // namespace vantorals
