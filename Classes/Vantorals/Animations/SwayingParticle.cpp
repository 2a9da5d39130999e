/*
 * Gives weather particles their motion. placeSprite puts the node at a random point of the window,
 * and startFalling draws its sway step and speed and schedules update every frame. fall, which a
 * subclass's update calls, moves the particle one frame and wraps it back above the top.
 */
#include "Classes/Vantorals/Animations/SwayingParticle.h"

#include <cmath>

#include "Classes/orvik32/utils/oMathUtilities.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCSelectors.h"

namespace vantorals {

namespace {

/// Points to the left of the random x and above the top at which a particle comes back.
constexpr float kWrapMargin = 10;

platform::CGSize windowSize() { return nimbrel2d::CCDirector::sharedDirector()->winSize(); }

}  // namespace

void SwayingParticle::placeSprite(nimbrel2d::CCSprite* sprite) {
    sprite_ = sprite;
    if (sprite) addChild(sprite);
    const platform::CGSize size = windowSize();
    setPosition({oMathUtilities::getRandomNumber(0, size.width, 1),
                 oMathUtilities::getRandomNumber(0, size.height, 1)});
}

void SwayingParticle::startFalling(float slowest, float spread) {
    radians_ = 0;
    // The step runs from -0.025 to 0 radians a frame, so the sway angle only decreases or stays
    // put.
    increment_ = oMathUtilities::getRandomNumber(0, 0.025f, 0.0001f) - 0.025f;
    ySpeed_ = oMathUtilities::getRandomNumber(0, spread, 0.001f) + slowest;
    schedule(schedule_selector(SwayingParticle::update), 0);
}

void SwayingParticle::fall() {
    radians_ += increment_;
    // The sideways move is the sine of a slowly changing angle, so it is at most one point a frame
    // and swings left and right over many frames. With a step of -0.01, one full swing takes about
    // 628 frames.
    setPosition({position().x + std::sin(radians_), position().y - ySpeed_});
    if (position().y < 0) {
        const platform::CGSize size = windowSize();
        setPosition(
            {oMathUtilities::getRandomNumber(0, size.width, 1) - kWrapMargin, size.height + kWrapMargin});
    }
}

}  // namespace vantorals
