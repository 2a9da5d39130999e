/*
 * Builds a rain node of count drops that all start in one direction, and later re-aims them by
 * looking each drop up by its tag.
 */
#include "Classes/Vantorals/Animations/Raining.h"

#include "Classes/Vantorals/Animations/Raindrop.h"

namespace vantorals {

Raining* Raining::nodeWithParts(int count, const std::string& dir) {
    auto* made = new Raining;
    return platform::autoreleaseIfInitialised(made, made->initWithParts(count, dir));
}

bool Raining::initWithParts(int count, const std::string& dir) {
    if (!CCNode::init()) return false;
    partsQuantity_ = count;
    // Tags follow the loop index, so changeDir finds drop i by tag i. A drop that could not be
    // made leaves its tag unused, and a count of 0 or less makes no drops.
    for (int i = 0; i < count; ++i) {
        if (Raindrop* drop = Raindrop::dropWithDir(dir)) addChild(drop, 0, i);
    }
    return true;
}

void Raining::changeDir(const std::string& dir) {
    for (int i = 0; i < partsQuantity_; ++i) {
        if (auto* drop = dynamic_cast<Raindrop*>(getChildByTag(i))) drop->setDir(dir);
    }
}

}  // namespace vantorals
