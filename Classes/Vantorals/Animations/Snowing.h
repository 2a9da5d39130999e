#pragma once

#include "Classes/Vantorals/Animations/Snowflake.h"

namespace vantorals {

/// Snow over a level.
class Snowing : public FallingWeather<Snowing, Snowflake> {
public:
    PF_NO_FACTORY(Snowing, node);
};

}  // namespace vantorals
