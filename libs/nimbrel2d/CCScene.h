#pragma once

#include "libs/nimbrel2d/CCNode.h"

namespace nimbrel2d {

/// The root of a screen: sized to the window, anchored at its centre, positioned by its corner.
class CCScene : public CCNode {
public:
    PF_FACTORY(CCScene, node);
    [[nodiscard]] bool init() override;
    /// Transitions enter and exit the scenes they join themselves; the director leaves them alone.
    virtual bool isTransitionScene() const { return false; }
};

}  // namespace nimbrel2d
