/*
 * Moves a diamond's image back and forth between two anchors and keeps its sensor under it.
 * Creation starts a move to anchor 1 in half a leg's time. Each arrival calls a delayOn method,
 * which schedules the matching goto after the rest, and that goto starts the next move, so the
 * four methods loop through move-then-callback actions and one-shot schedules. A separate update
 * moves the sensor under the image. Once collected, update unschedules itself and leave refuses
 * the next leg, so the image stays where it was taken.
 */
#include "Classes/Vantorals/GameObjects/DiamondMovLin.h"

#include <algorithm>

#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCSelectors.h"
#include "libs/nimbrel2d/CCSprite.h"

namespace vantorals {

namespace {

// How often the sensor is moved under the image, while the image itself moves smoothly between
// these ticks.
constexpr float kSensorInterval = 1.0f / 30;

}  // namespace

DiamondMovLin* DiamondMovLin::diamondAt(platform::CGPoint position, float speed, float delay,
                                        platform::CGPoint anchor1, platform::CGPoint anchor2) {
    auto* made = new DiamondMovLin;
    const bool initialised = made->initAndSetPos(position);
    // initSpeed runs only after a successful init, since it moves the image and schedules on the
    // node.
    if (initialised) made->initSpeed(speed, delay, anchor1, anchor2);
    return platform::autoreleaseIfInitialised(made, initialised);
}

void DiamondMovLin::initSpeed(float speed, float delay, platform::CGPoint anchor1,
                              platform::CGPoint anchor2) {
    // A time below zero from the level file means none.
    speed_ = std::max(0.0f, speed);
    delay_ = std::max(0.0f, delay);
    anchor1_ = anchor1;
    anchor2_ = anchor2;
    isDelay_ = false;
    // The first leg is half a normal one: with speed 4 the image takes 2 s to reach anchor 1, then
    // 4 s for every leg after that.
    goTo(anchor1_, speed_ * 0.5f, callfunc_selector(DiamondMovLin::delayOnAnchor1));
    schedule(schedule_selector(DiamondMovLin::update), kSensorInterval);
}

void DiamondMovLin::update(nimbrel2d::ccTime) {
    if (wasCollected_) {
        unschedule(schedule_selector(DiamondMovLin::update));
        return;
    }
    moveBodyUnderImage();
}

void DiamondMovLin::delayOnAnchor1() { restThen(schedule_selector(DiamondMovLin::gotoAnchor2)); }

void DiamondMovLin::gotoAnchor2(nimbrel2d::ccTime) {
    if (leave(schedule_selector(DiamondMovLin::gotoAnchor2))) {
        goTo(anchor2_, speed_, callfunc_selector(DiamondMovLin::delayOnAnchor2));
    }
}

void DiamondMovLin::delayOnAnchor2() { restThen(schedule_selector(DiamondMovLin::gotoAnchor1)); }

void DiamondMovLin::gotoAnchor1(nimbrel2d::ccTime) {
    if (leave(schedule_selector(DiamondMovLin::gotoAnchor1))) {
        goTo(anchor1_, speed_, callfunc_selector(DiamondMovLin::delayOnAnchor1));
    }
}

void DiamondMovLin::goTo(platform::CGPoint anchor, float duration, nimbrel2d::SEL_CallFunc arrived) {
    if (!image_) return;
    image_->runAction(
        nimbrel2d::CCSequence::actions(nimbrel2d::CCMoveTo::actionWithDuration(duration, anchor),
                                       nimbrel2d::CCCallFunc::actionWithTarget(this, arrived)));
}

void DiamondMovLin::restThen(nimbrel2d::SEL_SCHEDULE leave) {
    // This would repeat every delay_ seconds, but the goto it calls unschedules it at once through
    // leave, so it fires once.
    schedule(leave, delay_);
    isDelay_ = true;
}

bool DiamondMovLin::leave(nimbrel2d::SEL_SCHEDULE rest) {
    isDelay_ = false;
    // Unscheduling here is what turns the repeating schedule into a single call.
    unschedule(rest);
    // The collected sparkle stays where the diamond was taken.
    return !wasCollected_;
}

}  // namespace vantorals
