/*
 * Sets up a snowflake with a sprite of random opacity from 150 to 255, a random place in the
 * window, a scale from 0.4 to 1.0, and a fall of 1 to 1.5 points a frame, or 1.75 to 2.25 on the
 * tablet.
 */
#include "Classes/Vantorals/Animations/Snowflake.h"

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/oMacros.h"
#include "Classes/orvik32/utils/oMathUtilities.h"

namespace vantorals {

bool Snowflake::init() {
    if (!CCNode::init()) return false;
    nimbrel2d::CCSprite* sprite = FrameAnimations::spriteOfFrame("Snowflake.png");
    // The random helper stays within its bounds, so the opacity never passes 255.
    const float opacity = oMathUtilities::getRandomNumber(150, 255, 1);
    if (sprite) sprite->setOpacity(GLubyte(opacity));
    placeSprite(sprite);
    setScale(oMathUtilities::getRandomNumber(0, 0.6f, 0.01f) + 0.4f);
    startFalling(oMacros::isTablet() ? 1.75f : 1, 0.5f);
    return true;
}

// The update scheduled by startFalling reaches this override through the virtual call, so each
// frame runs the base class's sway and fall.
void Snowflake::update(nimbrel2d::ccTime) { fall(); }

}  // namespace vantorals
