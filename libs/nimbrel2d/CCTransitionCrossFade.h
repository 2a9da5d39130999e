#pragma once

#include "libs/nimbrel2d/CCTransition.h"

namespace nimbrel2d {

/// Images of both scenes, taken as the transition starts: the outgoing one fades away over the
/// incoming one. When the images cannot be made the transition ends at once.
class CCTransitionCrossFade : public CCTransitionScene {
public:
    CC_TRANSITION_FACTORY(CCTransitionCrossFade)
    /// The images stand in for the scenes; without them the scenes themselves are drawn.
    void draw() override;
    void onEnter() override;
    void onExit() override;

protected:
    ~CCTransitionCrossFade() override = default;
};

}  // namespace nimbrel2d
