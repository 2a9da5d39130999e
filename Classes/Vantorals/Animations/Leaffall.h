#pragma once

#include "Classes/Vantorals/Animations/Leaf.h"

namespace vantorals {

/// Falling leaves over a level.
class Leaffall : public FallingWeather<Leaffall, Leaf> {
public:
    PF_NO_FACTORY(Leaffall, node);
};

}  // namespace vantorals
