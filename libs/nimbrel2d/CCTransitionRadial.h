#pragma once

#include "libs/nimbrel2d/CCTransition.h"

namespace nimbrel2d {

/// Tag of the wiped image of the radial transitions.
inline constexpr int kSceneRadial = 0xC001;

/// An image of the outgoing scene is wiped away counter-clockwise from twelve o'clock, uncovering the
/// incoming scene. When the image cannot be made the transition ends at once.
class CCTransitionRadialCCW : public CCTransitionScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionRadialCCW)
    void onEnter() override;
    void onExit() override;
    /// The progress timer's type of sweep.
    virtual int radialType() const;

protected:
    ~CCTransitionRadialCCW() override = default;
    void sceneOrder() override { inSceneOnTop_ = false; }
};

/// The same, clockwise.
class CCTransitionRadialCW : public CCTransitionRadialCCW {
public:
    CC_TRANSITION_FACTORY(CCTransitionRadialCW)
    int radialType() const override;

protected:
    ~CCTransitionRadialCW() override = default;
};

}  // namespace nimbrel2d
