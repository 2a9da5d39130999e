/*
 * Implements timed actions and the composites built on them. step() turns elapsed time into a
 * progress t from 0 to 1 and passes it to update(). Composites keep inner actions in Refs and
 * forward t to them, rescaled where needed. They start and stop those inner actions as the outer
 * action starts, stops or crosses a boundary between its parts. Factories return autoreleased
 * objects, while copy() returns one the caller owns; composite copies also copy their inner
 * actions through copyOf.
 */
#include "libs/nimbrel2d/CCActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "libs/nimbrel2d/CCNode.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Exception.h"

namespace nimbrel2d {

using platform::Ref;

namespace {

/// Takes over the owned copy of an inner action for a composite's initialiser.
Ref<CCFiniteTimeAction> copyOf(const CCFiniteTimeAction* action) {
    // copy() hands back an object its caller owns, so the Ref adopts it instead of adding a
    // reference.
    return Ref<CCFiniteTimeAction>::adopt(action->copy());
}

}  // namespace

// ---- CCActionInterval ----

bool CCActionInterval::init() {
    // Asserting here makes every interval action go through initWithDuration, which sets the
    // duration and the first-tick state.
    PF_ASSERT(false, "IntervalActionInit: Init not supported. Use InitWithDuration");
    return false;
}

bool CCActionInterval::initWithDuration(ccTime duration) {
    if (!CCAction::init()) return false;
    // Example: a duration of 0 becomes FLT_EPSILON, so step() can divide by it; the first step
    // sends update(0) and any later step with dt > 0 sends update(1).
    duration_ = duration == 0 ? FLT_EPSILON : duration;
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void CCActionInterval::startWithTarget(CCNode* target) {
    CCFiniteTimeAction::startWithTarget(target);
    // Reset here as well, so an action restarted after a run begins again from progress 0.
    elapsed_ = 0;
    firstTick_ = true;
}

bool CCActionInterval::isDone() const { return elapsed_ >= duration_; }

void CCActionInterval::step(ccTime dt) {
    // Example: with duration 2 and steps of dt 0.5, update receives 0, 0.25, 0.5, 0.75, then 1, at
    // which point isDone() holds.
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    update(std::min(1.0f, elapsed_ / duration_));
}

CCActionInterval* CCActionInterval::reverse() {
    PF_ASSERT(false, "CCIntervalAction: reverse not implemented.");
    return nullptr;
}

float CCActionInterval::amplitudeRate() const {
    platform::raise("IntervalAction (Amplitude)", "Abstract class needs implementation");
}

void CCActionInterval::setAmplitudeRate(float) {
    platform::raise("IntervalAction (Amplitude)", "Abstract class needs implementation");
}

// ---- CCSequence ----

CCSequence* CCSequence::actionOne(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    auto* sequence = new CCSequence;
    return autoreleaseIfInitialised(sequence, sequence->initOne(one, two));
}

bool CCSequence::initOne(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    PF_ASSERT(one, "Sequence: argument one must be non-nil");
    PF_ASSERT(two, "Sequence: argument two must be non-nil");
    // The sequence lasts the sum of both durations; a sum of 0 is stored as epsilon by
    // initWithDuration.
    if (!initWithDuration(one->duration() + two->duration())) return false;
    actions_[0] = one;
    actions_[1] = two;
    return true;
}

CCSequence::~CCSequence() = default;

void CCSequence::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // split_ is the share of t that belongs to the first action. Example: durations 1 and 3 give
    // 0.25, and t = 0.5 then falls in the second action at progress (0.5 − 0.25) / 0.75 = 1/3.
    split_ = actions_[0]->duration() / duration_;
    // -1 means no part has run since this start.
    last_ = -1;
}

void CCSequence::stop() {
    actions_[0]->stop();
    actions_[1]->stop();
    CCActionInterval::stop();
}

void CCSequence::update(ccTime t) {
    int found;
    ccTime progress;
    // An instant first action gives a split of 0, so every t takes the second branch and the first
    // action is run by the block below.
    if (t < split_) {
        found = 0;
        progress = t / split_;
    } else {
        found = 1;
        // A split of 1 means the second action has no length, so it is only ever shown at its end.
        progress = split_ == 1 ? 1 : (t - split_) / (1 - split_);
        if (last_ == -1) {
            // The first half was skipped altogether: it still runs to its end.
            actions_[0]->startWithTarget(target_);
            actions_[0]->update(1);
            actions_[0]->stop();
        }
    }
    // When the part changes, the old one is finished at 1 and stopped before the new one starts,
    // so a frame that jumps past the boundary still leaves the first action at its end state.
    if (found != last_) {
        if (last_ != -1) {
            actions_[last_]->update(1);
            actions_[last_]->stop();
        }
        actions_[found]->startWithTarget(target_);
    }
    actions_[found]->update(progress);
    last_ = found;
}

// Reverses the order as well as each part, so the second action's reverse plays first.
CCSequence* CCSequence::reverse() { return actionOne(actions_[1]->reverse(), actions_[0]->reverse()); }

CCSequence* CCSequence::copy() const {
    auto* sequence = new CCSequence;
    // Each inner action is copied too, so the copy can run on another node without sharing their
    // state.
    return ownedIfInitialised(sequence, sequence->initOne(copyOf(actions_[0]), copyOf(actions_[1])));
}

// ---- CCSpawn ----

CCSpawn* CCSpawn::actionOne(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    auto* spawn = new CCSpawn;
    return autoreleaseIfInitialised(spawn, spawn->initOne(one, two));
}

bool CCSpawn::initOne(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    PF_ASSERT(one, "Spawn: argument one must be non-nil");
    PF_ASSERT(two, "Spawn: argument two must be non-nil");
    const ccTime d1 = one->duration();
    const ccTime d2 = two->duration();
    // Example: durations 2 and 0.5 give a spawn of 2, and the second action becomes a sequence
    // followed by a 1.5 delay, so both parts take the same t and end together.
    if (!initWithDuration(std::max(d1, d2))) return false;
    one_ = one;
    two_ = two;
    if (d1 > d2) {
        two_ = CCSequence::actionOne(two, CCDelayTime::actionWithDuration(d1 - d2));
    } else if (d2 > d1) {
        one_ = CCSequence::actionOne(one, CCDelayTime::actionWithDuration(d2 - d1));
    }
    return true;
}

CCSpawn::~CCSpawn() = default;

void CCSpawn::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    one_->startWithTarget(target);
    two_->startWithTarget(target);
}

void CCSpawn::stop() {
    one_->stop();
    two_->stop();
    CCActionInterval::stop();
}

void CCSpawn::update(ccTime t) {
    // After padding both parts have the spawn's length, so the same t is correct for each.
    one_->update(t);
    two_->update(t);
}

// The reversed parts include their padding, so the shorter action's reverse first waits out its
// delay and still ends with the longer one.
CCSpawn* CCSpawn::reverse() { return actionOne(one_->reverse(), two_->reverse()); }

CCSpawn* CCSpawn::copy() const {
    auto* spawn = new CCSpawn;
    // The copied parts already have equal lengths, so initOne adds no further padding.
    return ownedIfInitialised(spawn, spawn->initOne(copyOf(one_), copyOf(two_)));
}

// ---- CCRepeat ----

CCRepeat* CCRepeat::actionWithAction(CCFiniteTimeAction* action, unsigned times) {
    auto* repeat = new CCRepeat;
    return autoreleaseIfInitialised(repeat, repeat->initWithAction(action, times));
}

bool CCRepeat::initWithAction(CCFiniteTimeAction* action, unsigned times) {
    if (!initWithDuration(action->duration() * times)) return false;
    times_ = times;
    other_ = action;
    total_ = 0;
    return true;
}

CCRepeat::~CCRepeat() = default;

void CCRepeat::startWithTarget(CCNode* target) {
    // total_ is cleared before the base start, so a restarted repeat counts its passes from 0.
    total_ = 0;
    CCActionInterval::startWithTarget(target);
    other_->startWithTarget(target);
}

void CCRepeat::stop() {
    other_->stop();
    CCActionInterval::stop();
}

void CCRepeat::update(ccTime t) {
    // Example: times 3 and t = 0.7 give passes 2.1; the loop completes passes one and two (total_
    // goes from 0 to 2), then the inner action gets 0.1 of its third pass.
    const ccTime passes = t * times_;
    // Finish every pass the progress reached before the last: a long frame may cover several, and a
    // frame that lands exactly on the end of one completes it rather than sending the inner action
    // back to its start.
    while (total_ + 1 < times_ && passes >= total_ + 1) {
        other_->update(1);
        ++total_;
        other_->stop();
        // Each completed pass restarts the inner action on the same node for the next pass.
        other_->startWithTarget(target_);
    }
    // At t = 1 passes equals times_ but the loop stops one pass short, so this branch finishes the
    // last pass.
    if (t == 1.0f) {
        total_ = times_;  // the frame reached the end: the last pass completes now
        other_->update(1);
    } else {
        other_->update(std::min(passes - total_, 1.0f));
    }
}

// Done by count rather than by elapsed time, so it ends only once update(1) has finished the last
// pass.
bool CCRepeat::isDone() const { return total_ == times_; }

CCRepeat* CCRepeat::reverse() { return actionWithAction(other_->reverse(), times_); }

CCRepeat* CCRepeat::copy() const {
    auto* repeat = new CCRepeat;
    return ownedIfInitialised(repeat, repeat->initWithAction(copyOf(other_), times_));
}

// ---- CCDelayTime ----

CCDelayTime* CCDelayTime::actionWithDuration(ccTime duration) {
    auto* delay = new CCDelayTime;
    return autoreleaseIfInitialised(delay, delay->initWithDuration(duration));
}

void CCDelayTime::update(ccTime) {}

// A wait reversed is the same wait.
CCDelayTime* CCDelayTime::reverse() { return actionWithDuration(duration_); }

CCDelayTime* CCDelayTime::copy() const {
    auto* delay = new CCDelayTime;
    return ownedIfInitialised(delay, delay->initWithDuration(duration_));
}

// ---- CCReverseTime ----

CCReverseTime* CCReverseTime::actionWithAction(CCFiniteTimeAction* action) {
    auto* reverse = new CCReverseTime;
    return autoreleaseIfInitialised(reverse, reverse->initWithAction(action));
}

bool CCReverseTime::initWithAction(CCFiniteTimeAction* action) {
    // Same length as the inner action, which is driven with 1 − t, so it begins at the inner
    // action's end state.
    if (!initWithDuration(action->duration())) return false;
    other_ = action;
    return true;
}

CCReverseTime::~CCReverseTime() = default;

void CCReverseTime::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    other_->startWithTarget(target);
}

void CCReverseTime::stop() {
    other_->stop();
    CCActionInterval::stop();
}

// Example: at t = 0.25 the inner action is shown at 0.75 of its run.
void CCReverseTime::update(ccTime t) { other_->update(1 - t); }

CCActionInterval* CCReverseTime::reverse() {
    // The copy is held by inner; it is retained before being autoreleased, so it outlives inner's
    // release on return. An instant inner action fails the cast and gives nullptr.
    Ref<CCFiniteTimeAction> inner = copyOf(other_);
    auto* interval = dynamic_cast<CCActionInterval*>(inner.get());
    return interval ? platform::autoreleased(platform::retained(interval)) : nullptr;
}

CCReverseTime* CCReverseTime::copy() const {
    auto* reverse = new CCReverseTime;
    return ownedIfInitialised(reverse, reverse->initWithAction(copyOf(other_)));
}

}  // namespace nimbrel2d
