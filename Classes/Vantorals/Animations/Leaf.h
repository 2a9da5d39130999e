#pragma once

#include "Classes/Vantorals/Animations/SwayingParticle.h"

namespace vantorals {

/// A falling leaf: a 12-frame loop, a random size and spin, swaying as it falls.
class Leaf : public SwayingParticle {
public:
    PF_FACTORY(Leaf, node);
    bool init() override;
    void update(nimbrel2d::ccTime dt) override;

private:
    float rotationSpeed_ = 0;  // degrees per frame
};

}  // namespace vantorals
