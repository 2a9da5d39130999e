/*
 * Rows an oar sprite in three phases: a start stroke of frames 1 to 3, a stroke of 4 to 21
 * repeated by showMoving after each run, and an end stroke of 4 back to 1. stopOar only sets
 * isStop_; showMoving reads it when a stroke ends, so the stroke under way finishes before the end
 * stroke plays.
 */
#include "Classes/Vantorals/Animations/Oar.h"

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "libs/nimbrel2d/CCActionAnimate.h"
#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionInterval.h"

namespace vantorals {

namespace {

constexpr float kOarDelay = 0.06f;
constexpr const char* kFrames = "Oar%d.png";

}  // namespace

bool Oar::init() {
    if (!CCNode::init()) return false;
    isStop_ = false;
    sprite_ = FrameAnimations::spriteOfFrame("Oar1.png");
    if (sprite_) addChild(sprite_.get());
    startMoving_ =
        FrameAnimations::animation("startMoving", kOarDelay, kFrames, FrameAnimations::numbers(1, 3));
    moving_ = FrameAnimations::animation("moving", kOarDelay, kFrames, FrameAnimations::numbers(4, 21));
    endMoving_ = FrameAnimations::animation("endMoving", kOarDelay, kFrames, FrameAnimations::numbers(4, 1));
    return true;
}

void Oar::play(nimbrel2d::CCAnimation* animation, nimbrel2d::SEL_CallFunc then) {
    if (!sprite_) return;
    nimbrel2d::CCFiniteTimeAction* stroke = nimbrel2d::CCAnimate::actionWithAnimation(animation, false);
    // With no callback the stroke runs once and nothing follows.
    if (then)
        stroke = nimbrel2d::CCSequence::actions(stroke, nimbrel2d::CCCallFunc::actionWithTarget(this, then));
    sprite_->runAction(stroke);
}

void Oar::showStartMoving() {
    // Clearing the flag here means a stop requested before the start is forgotten.
    isStop_ = false;
    // A second start while rowing would row two strokes at once.
    if (sprite_) sprite_->stopAllActions();
    play(startMoving_.get(), callfunc_selector(Oar::showMoving));
}

void Oar::showMoving() {
    if (isStop_) {
        showEndMoving();
        return;
    }
    play(moving_.get(), callfunc_selector(Oar::showMoving));
}

void Oar::stopOar() { isStop_ = true; }

void Oar::showEndMoving() {
    // Called directly, this cuts off any stroke under way.
    if (sprite_) sprite_->stopAllActions();
    play(endMoving_.get(), nullptr);
}

}  // namespace vantorals
