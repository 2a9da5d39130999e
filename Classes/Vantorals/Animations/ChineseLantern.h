#pragma once

#include "libs/nimbrel2d/CCNode.h"

namespace vantorals {

/// A Chinese lantern swinging forever: 38 frames of 0.08 s per swing. Its sheet stays loaded after
/// it goes.
class ChineseLantern : public nimbrel2d::CCNode {
public:
    PF_FACTORY(ChineseLantern, node);
    bool init() override;
};

}  // namespace vantorals
