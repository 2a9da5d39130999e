/*
 * Places a rain drop at a random point of the window and moves it every frame. Each frame it falls
 * a random amount up to its fall speed and drifts sideways by the wind speed in the direction's
 * sense. Once it has fallen a full sprite height below the bottom, it goes back to the top. setDir
 * and updateDir keep the slant and mirroring in step with the direction string, and update reads
 * that string again each frame for the drift.
 */
#include "Classes/Vantorals/Animations/Raindrop.h"

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/oMacros.h"
#include "Classes/orvik32/utils/oMathUtilities.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCSelectors.h"

namespace vantorals {

namespace {

constexpr float kSlant = 15;  // degrees

}  // namespace

Raindrop* Raindrop::dropWithDir(const std::string& dir) {
    auto* made = new Raindrop;
    return platform::autoreleaseIfInitialised(made, made->initWithDir(dir));
}

bool Raindrop::initWithDir(const std::string& dir) {
    if (!CCNode::init()) return false;
    screenSize_ = nimbrel2d::CCDirector::sharedDirector()->winSize();
    sprite_ = FrameAnimations::spriteOfFrame("Raindrop2.png");
    if (sprite_) addChild(sprite_.get());
    setDir(dir);
    offset_ = 30;
    fallSpeed_ = oMacros::isTablet() ? 15 : 10;
    windSpeed_ = 2;
    // x spreads over the window plus offset_, so for a 480-point-wide window it lands between 0
    // and 510; y spreads over the window's height.
    setPosition({oMathUtilities::getRandomNumber(0, screenSize_.width + offset_, 0.01f),
                 oMathUtilities::getRandomNumber(0, screenSize_.height, 1)});
    // The scale runs from 0.4 to 1.0 and only changes the look, since the fall and drift below
    // ignore it.
    setScale(oMathUtilities::getRandomNumber(0, 0.6f, 0.01f) + 0.4f);
    // After the random scale: the drop keeps its scale Y while its scale X becomes 1 or -1.
    updateDir();
    schedule(schedule_selector(Raindrop::update), 0);
    return true;
}

void Raindrop::setDir(const std::string& dir) {
    dir_ = dir;
    updateDir();
}

void Raindrop::updateDir() {
    if (dir_ == "left") {
        setRotation(kSlant);
        setScaleX(1);
    } else if (dir_ == "right") {
        setRotation(-kSlant);
        setScaleX(-1);
    } else if (dir_ == "straight") {
        setRotation(0);
        setScaleX(1);
    }
}

void Raindrop::update(nimbrel2d::ccTime) {
    platform::CGPoint at = position();
    // A new random fall is drawn each frame, from 0 to fallSpeed_, so the speed varies from frame
    // to frame.
    at.y -= oMathUtilities::getRandomNumber(0, fallSpeed_, 0.01f);
    if (dir_ == "left") at.x -= windSpeed_;
    if (dir_ == "right") at.x += windSpeed_;
    const float height = sprite_ ? sprite_->boundingBox().size.height : 0;
    // The drop wraps only once it is a whole sprite height below 0. It then gets a new random x
    // and is raised by one window height, keeping its overshoot: in a 320-point window a 20-point
    // drop at y -25 comes back at 295. A drop without a sprite wraps as soon as y is below 0.
    if (at.y < -height) {
        at.x = oMathUtilities::getRandomNumber(0, screenSize_.width + offset_, 0.01f);
        at.y += screenSize_.height;
    }
    setPosition(at);
}

}  // namespace vantorals
