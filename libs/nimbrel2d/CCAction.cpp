/*
 * Implements the base action and three actions built on another. CCRepeatForever restarts an
 * interval action each time it finishes, CCSpeed scales the time it passes to one, and CCFollow
 * moves its target so a followed node sits in the window's middle, clamped to a world rectangle
 * when one is given. The two wrappers forward startWithTarget to the inner action and drive it
 * with step, so the inner action's own timing decides when it ends. Factories autorelease only a
 * successfully initialised object; copy() returns a caller-owned object holding a fresh copy of
 * any inner action.
 */
#include "libs/nimbrel2d/CCAction.h"

#include <algorithm>
#include <cstdint>

#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCNode.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

using platform::Ref;

// ---- CCAction ----

bool CCAction::init() {
    originalTarget_ = target_ = nullptr;
    tag_ = kCCActionTagInvalid;
    return true;
}

std::string CCAction::description() const {
    // The address is cast to unsigned, so where pointers are wider than unsigned only its low bits
    // appear.
    return platform::format("<%s = %08X | Tag = %i>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), tag_);
}

// Both are set together, but stop() clears only target_, so originalTarget_ still names the node
// afterwards.
void CCAction::startWithTarget(CCNode* target) { originalTarget_ = target_ = target; }

void CCAction::stop() { target_ = nullptr; }

// The base action counts as done at once; actions that run over time override this.
bool CCAction::isDone() const { return true; }

void CCAction::step(ccTime) { platform::logMessage("[Action step]. override me"); }

void CCAction::update(ccTime) { platform::logMessage("[Action update]. override me"); }

// ---- CCFiniteTimeAction ----

CCFiniteTimeAction* CCFiniteTimeAction::reverse() { return nullptr; }

// ---- CCRepeatForever ----

CCRepeatForever* CCRepeatForever::actionWithAction(CCActionInterval* action) {
    auto* repeat = new CCRepeatForever;
    return autoreleaseIfInitialised(repeat, repeat->initWithAction(action));
}

bool CCRepeatForever::initWithAction(CCActionInterval* action) {
    if (!CCAction::init()) return false;
    other_ = action;
    return true;
}

CCRepeatForever::~CCRepeatForever() = default;

void CCRepeatForever::startWithTarget(CCNode* target) {
    CCAction::startWithTarget(target);
    other_->startWithTarget(target);
}

void CCRepeatForever::step(ccTime dt) {
    // The inner action gets the full dt; the wrapper keeps no time of its own.
    other_->step(dt);
    if (other_->isDone()) {
        // The restarted action's first step shows its start state: no time is carried over.
        other_->startWithTarget(target_);
        other_->step(dt);
    }
}

// Never done, so the manager never sends it stop() and the inner action is never stopped through
// it; it ends only when taken off by a stop call or its node's cleanup.
bool CCRepeatForever::isDone() const { return false; }

CCRepeatForever* CCRepeatForever::reverse() { return actionWithAction(other_->reverse()); }

CCRepeatForever* CCRepeatForever::copy() const {
    // adopt takes over the reference returned by copy(), so the inner copy lives on only through
    // the new wrapper's other_.
    auto inner = Ref<CCActionInterval>::adopt(other_->copy());
    auto* repeat = new CCRepeatForever;
    return ownedIfInitialised(repeat, repeat->initWithAction(inner));
}

// ---- CCSpeed ----

CCSpeed* CCSpeed::actionWithAction(CCActionInterval* action, float speed) {
    auto* result = new CCSpeed;
    return autoreleaseIfInitialised(result, result->initWithAction(action, speed));
}

bool CCSpeed::initWithAction(CCActionInterval* action, float speed) {
    if (!CCAction::init()) return false;
    other_ = action;
    speed_ = speed;
    return true;
}

CCSpeed::~CCSpeed() = default;

void CCSpeed::startWithTarget(CCNode* target) {
    CCAction::startWithTarget(target);
    other_->startWithTarget(target);
}

// The inner action is driven only through this wrapper, so it is stopped here before this action
// clears its own target.
void CCSpeed::stop() {
    other_->stop();
    CCAction::stop();
}

// Example: speed 2 and dt 0.016 advance the inner action by 0.032 seconds, and speed 0.5 makes it
// take twice as long; setSpeed takes effect on the next step.
void CCSpeed::step(ccTime dt) { other_->step(dt * speed_); }

bool CCSpeed::isDone() const { return other_->isDone(); }

CCSpeed* CCSpeed::reverse() { return actionWithAction(other_->reverse(), speed_); }

CCSpeed* CCSpeed::copy() const {
    auto inner = Ref<CCActionInterval>::adopt(other_->copy());
    auto* speed = new CCSpeed;
    return ownedIfInitialised(speed, speed->initWithAction(inner, speed_));
}

// ---- CCFollow ----

CCFollow* CCFollow::actionWithTarget(CCNode* followedNode) {
    auto* follow = new CCFollow;
    return autoreleaseIfInitialised(follow, follow->initWithTarget(followedNode));
}

CCFollow* CCFollow::actionWithTarget(CCNode* followedNode, CGRect worldBoundary) {
    auto* follow = new CCFollow;
    return autoreleaseIfInitialised(follow, follow->initWithTarget(followedNode, worldBoundary));
}

bool CCFollow::initWithTarget(CCNode* followedNode) {
    if (!CCAction::init()) return false;
    followedNode_ = followedNode;
    boundarySet_ = false;
    boundaryFullyCovered_ = false;
    // The window size is read once here, so a later change of window size does not reach this
    // action.
    const CGSize winSize = CCDirector::sharedDirector()->winSize();
    fullScreenSize_ = {winSize.width, winSize.height};
    halfScreenSize_ = {winSize.width * 0.5f, winSize.height * 0.5f};
    return true;
}

bool CCFollow::initWithTarget(CCNode* followedNode, CGRect rect) {
    if (!initWithTarget(followedNode)) return false;
    boundarySet_ = true;
    worldBoundary_ = rect;
    // Example with a 480×320 window and a world at (0,0) of 960×640: left -480, right 0, top 0,
    // bottom -320, so the target's x stays in [-480, 0] and its y in [-320, 0].
    leftBoundary_ = -((rect.origin.x + rect.size.width) - fullScreenSize_.x);
    rightBoundary_ = -rect.origin.x;
    topBoundary_ = -rect.origin.y;
    bottomBoundary_ = -((rect.origin.y + rect.size.height) - fullScreenSize_.y);
    // A world smaller than the screen stays centred.
    if (rightBoundary_ < leftBoundary_) rightBoundary_ = leftBoundary_ = (leftBoundary_ + rightBoundary_) / 2;
    if (topBoundary_ < bottomBoundary_) topBoundary_ = bottomBoundary_ = (topBoundary_ + bottomBoundary_) / 2;
    // When both ranges have shrunk to a single point, step() leaves the target where it already
    // is.
    boundaryFullyCovered_ = topBoundary_ == bottomBoundary_ && leftBoundary_ == rightBoundary_;
    return true;
}

CCFollow::~CCFollow() = default;

void CCFollow::step(ccTime) {
    const CGPoint followed = followedNode_ ? followedNode_->position() : CGPointZero;
    // Example: half size (240, 160) and the followed node at (300, 100) give (-60, 60), which
    // moves the node to the window's middle.
    const CGPoint centred{halfScreenSize_.x - followed.x, halfScreenSize_.y - followed.y};
    if (!boundarySet_) {
        target_->setPosition(centred);
        return;
    }
    if (boundaryFullyCovered_) return;
    const float x = std::min(std::max(centred.x, leftBoundary_), rightBoundary_);
    const float y = std::min(std::max(centred.y, bottomBoundary_), topBoundary_);
    target_->setPosition({x, y});
}

// A null followed node ends the action at once; otherwise it ends when the followed node stops
// running.
bool CCFollow::isDone() const { return !followedNode_ || !followedNode_->isRunning(); }

CCFollow* CCFollow::copy() const {
    auto* follow = new CCFollow;
    const bool initialised = boundarySet_ ? follow->initWithTarget(followedNode_, worldBoundary_)
                                          : follow->initWithTarget(followedNode_);
    // boundarySet_ chooses the initialiser above; assigning it again keeps the flag exactly as the
    // original has it.
    follow->boundarySet_ = boundarySet_;
    // The tag is copied here, unlike the other copies in this file.
    follow->tag_ = tag_;
    return ownedIfInitialised(follow, initialised);
}

}  // namespace nimbrel2d
