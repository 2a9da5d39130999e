#pragma once

#include <string>

#include "libs/nimbrel2d/CCNode.h"

namespace vantorals {

/// Rain over a level: `partsQuantity` drops, its children with the tags 0 to partsQuantity - 1,
/// whose direction can change while the level runs.
class Raining : public nimbrel2d::CCNode {
public:
    PF_NO_FACTORY(Raining, node);
    static Raining* nodeWithParts(int count, const std::string& dir);
    bool initWithParts(int count, const std::string& dir);

    /// Turns the drops this node made; other children are left alone.
    void changeDir(const std::string& dir);
    int partsQuantity() const { return partsQuantity_; }

private:
    int partsQuantity_ = 0;
};

}  // namespace vantorals
