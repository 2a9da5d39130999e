/*
 * A leaf node loops its 12 frames and gets a random size, angle and spin before it starts falling;
 * update moves and turns it each tick.
 */
#include "Classes/Vantorals/Animations/Leaf.h"

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/orvik32/utils/oMathUtilities.h"

namespace vantorals {

bool Leaf::init() {
    if (!CCNode::init()) return false;
    nimbrel2d::CCSprite* sprite = FrameAnimations::spriteOfFrame("Leaf1.png");
    FrameAnimations::loop(
        sprite, FrameAnimations::animation("weather", 0.1f, "Leaf%d.png", FrameAnimations::numbers(1, 12)));
    placeSprite(sprite);
    // For a draw between 0 and 0.6 the scale lies between 1/3 and 5/6.
    setScale((oMathUtilities::getRandomNumber(0, 0.6f, 0.01f) + 0.4f) / 1.2f);
    setRotation(oMathUtilities::getRandomNumber(0, 360, 0.01f));
    rotationSpeed_ = oMathUtilities::getRandomNumber(-1, 1, 0.01f);
    startFalling(1, 0.1f);
    return true;
}

void Leaf::update(nimbrel2d::ccTime) {
    fall();
    // Spin is added once per call, not scaled by dt.
    setRotation(rotation() + rotationSpeed_);
}

}  // namespace vantorals
