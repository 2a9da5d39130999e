/*
 * Moves a diamond's image round an ellipse, one step each frame, and keeps its sensor under it.
 * When a limit angle is set, it sweeps between angle1 and angle2. On passing a limit it clamps to
 * it, reverses, and hands over from updateArcMoving to continueMoving, which schedules the sweep
 * again after the rest. Otherwise updateRoundMoving circles without end. moveOn does each frame's
 * work for both, and it stops the motion once the diamond is collected.
 */
#include "Classes/Vantorals/GameObjects/DiamondMovRound.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Classes/orvik32/utils/oMathUtilities.h"
#include "libs/nimbrel2d/CCSelectors.h"
#include "libs/nimbrel2d/CCSprite.h"

namespace vantorals {

DiamondMovRound* DiamondMovRound::diamondOnPath(const RoundPath& path) {
    auto* made = new DiamondMovRound;
    return platform::autoreleaseIfInitialised(made, made->initWithPath(path));
}

bool DiamondMovRound::initWithPath(const RoundPath& path) {
    // The node stays at the origin; the first moveOn puts the image on the path.
    if (!initAndSetPos({0, 0})) return false;
    path_ = path;
    // Even a rest of no time (or below zero, from the level file) ends on a later frame, so an arc
    // that turns at every step turns once a frame, not for ever within one.
    path_.delay = std::max(std::numeric_limits<float>::epsilon(), path.delay);
    curA_ = path.initAngle;
    dir_ = path.dir;
    // Any non-zero limit makes it an arc. For example, angle1 0 and angle2 90 sweep a quarter of
    // the ellipse.
    if (path.angle1 != 0 || path.angle2 != 0) {
        schedule(schedule_selector(DiamondMovRound::updateArcMoving));
    } else {
        schedule(schedule_selector(DiamondMovRound::updateRoundMoving));
    }
    return true;
}

bool DiamondMovRound::moveOn(nimbrel2d::SEL_SCHEDULE update) {
    if (wasCollected_) {
        unschedule(update);
        return false;
    }
    if (curA_ > 360) curA_ -= 360;
    if (curA_ < 0) curA_ += 360;
    // The path's angles are degrees.
    const float radians = oMathUtilities::toRad(curA_);
    if (image_) {
        // Angle 0 is the right end of the ellipse, and y is subtracted so that growing angles turn
        // clockwise. With centre (100,100), half-axes 50 and 30 and angle 90, the image goes to
        // (100,70).
        image_->setPosition({path_.elCenter.x + std::cos(radians) * path_.elWidth2,
                             path_.elCenter.y - std::sin(radians) * path_.elHeight2});
    }
    moveBodyUnderImage();
    // The angle advances after the image is placed, so the arc checks below see the angle for the
    // next frame.
    curA_ += float(dir_) * path_.speed;
    return true;
}

void DiamondMovRound::updateRoundMoving(nimbrel2d::ccTime) {
    moveOn(schedule_selector(DiamondMovRound::updateRoundMoving));
}

void DiamondMovRound::updateArcMoving(nimbrel2d::ccTime) {
    const auto update = schedule_selector(DiamondMovRound::updateArcMoving);
    if (!moveOn(update)) return;
    const bool pastEnd = dir_ == 1 && curA_ > path_.angle2;
    const bool pastStart = dir_ == -1 && curA_ < path_.angle1;
    if (!pastEnd && !pastStart) return;
    // For example, with angle2 90 and speed 4, an image drawn at 88 steps to 92; the angle is set
    // to 90, and the next frame draws it exactly at the limit.
    curA_ = pastEnd ? path_.angle2 : path_.angle1;
    dir_ = -dir_;
    unschedule(update);
    // continueMoving unschedules itself on its first call, so this waits path_.delay seconds once
    // and then restarts the sweep.
    schedule(schedule_selector(DiamondMovRound::continueMoving), path_.delay);
}

void DiamondMovRound::continueMoving(nimbrel2d::ccTime) {
    unschedule(schedule_selector(DiamondMovRound::continueMoving));
    schedule(schedule_selector(DiamondMovRound::updateArcMoving));
}

}  // namespace vantorals
