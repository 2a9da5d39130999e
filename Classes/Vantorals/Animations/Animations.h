#pragma once

#include "libs/nimbrel2d/CCAnimation.h"

namespace vantorals {

/// Two frame animations built on first use and kept in the shared animation cache, so later calls
/// get the same object and the director's purge releases them with the other cached animations.
class Animations {
public:
    /// "raining": the pictures "Rain1.png" to "Rain5.png", 0.03 s each.
    static nimbrel2d::CCAnimation* rainAnim();
    /// "shooting": the cached frames "cannon1.png" to "cannon21.png", 0.03 s each.
    static nimbrel2d::CCAnimation* cannonAnim();
};

}  // namespace vantorals
