/*
 * Follows one finger from where it lands and decides on each move. The recognizer fails on a
 * second finger, on moving past kMaximumDuration, on drifting across more than half of
 * kMinimumDistance, or on lifting before a decision. It recognises once the sideways travel
 * reaches kMinimumDistance in an accepted direction. reset forgets the finger so that the next
 * gesture starts clean.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/TouchSet.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {
double swipeNow() { return RunLoop::main().clock()->now(); }
}  // namespace

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, Event*) {
    // A second finger makes it something else.
    if (touch_ || touches.count() > 1) {
        // Only a gesture still possible fails; one already decided is left alone.
        if (state() == State::Possible) setState(State::Failed);
        return;
    }
    touch_ = touches.anyObject();
    start_ = touch_->locationInView(view());
    startTime_ = swipeNow();
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches, Event*) {
    if (state() != State::Possible || !touches.contains(touch_.get())) return;
    if (swipeNow() - startTime_ > kMaximumDuration) {
        setState(State::Failed);
        return;
    }
    const CGPoint at = touch_->locationInView(view());
    const float along = at.x - start_.x, across = std::fabs(at.y - start_.y);
    // Drift is checked on every move, so crossing 25 points at any time fails the swipe, even
    // after coming back.
    if (across > kMinimumDistance / 2) {
        setState(State::Failed);
        return;
    }
    // Short of 50 points sideways, it keeps waiting.
    if (std::fabs(along) < kMinimumDistance) return;
    const unsigned took = along > 0 ? SwipeDirectionRight : SwipeDirectionLeft;
    // For example, 60 points left with 20 across recognises when the left bit is set, since 20 is
    // under 30.
    if ((direction_ & took) && across < std::fabs(along) / 2)
        setState(State::Recognized);
    else
        setState(State::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, Event*) {
    // Lifting the tracked finger before a decision fails the swipe.
    if (state() == State::Possible && touches.contains(touch_.get())) setState(State::Failed);
}

void SwipeGestureRecognizer::touchesCancelled(const TouchSet& touches, Event* event) {
    touchesEnded(touches, event);
}

void SwipeGestureRecognizer::reset() {
    touch_ = nullptr;
    GestureRecognizer::reset();
}

}  // namespace platform::ui
