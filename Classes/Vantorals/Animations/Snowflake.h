#pragma once

#include "Classes/Vantorals/Animations/SwayingParticle.h"

namespace vantorals {

/// A snowflake of random size and opacity, swaying as it falls; it falls faster on the tablet.
class Snowflake : public SwayingParticle {
public:
    PF_FACTORY(Snowflake, node);
    bool init() override;
    void update(nimbrel2d::ccTime dt) override;
};

}  // namespace vantorals
