#pragma once

#include <string>
#include <utility>

#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

class CCNode;
class CCActionInterval;

/// The tag of an action that has none; tag look-ups refuse it.
inline constexpr int kCCActionTagInvalid = -1;

/// Two-phase construction of a T through one of its initialisers, for copies (the caller owns the
/// result; autorelease it for a class factory). nullptr when the initialiser refuses.
template <class T, class Base, class... Params, class... Args>
T* ownedAction(bool (Base::*init)(Params...), Args&&... args) {
    auto* action = new T;
    return platform::ownedIfInitialised(action, (action->*init)(std::forward<Args>(args)...));
}

/// Base of every action: a small object that changes a node over time.
///
/// The contract every action follows, and what the action manager and the composite actions rely on:
/// 1. It is made by an initialiser (or an autoreleasing class factory) and then handed to the action
///    manager (CCNode::runAction), which sends startWithTarget() with the node once.
/// 2. step() is sent once per tick while it runs; it turns time into progress and sends update() with
///    the progress (0 to 1) to itself. Composite actions drive their inner actions with
///    startWithTarget(), update() and stop() directly, not with step() (CCRepeatForever and CCSpeed
///    are the exceptions).
/// 3. After every step() the manager asks isDone(); when it answers true the action gets stop() and is
///    removed.
/// 4. stop() comes only at that natural end, or from a composite to its inner action. An action taken
///    off by stopAction, stopActionByTag, stopAllActions or the cleanup of its node gets no stop().
/// 5. reverse() (finite actions) returns a new autoreleased action playing the opposite change, or
///    nullptr where there is none. copy() returns a new, unstarted action of the same class built from
///    the same construction values, owned by the caller; a running action is never shared, so a
///    composite copies its inner actions when it is copied.
///
/// target() is the node while the action runs (nullptr before start and after stop); originalTarget()
/// is set with it and kept after stop, so the manager can find the action's owner. Neither is retained:
/// the manager retains the node.
class CCAction : public platform::Object {
public:
    /// Target and original target nullptr, tag kCCActionTagInvalid.
    [[nodiscard]] virtual bool init();
    /// "<Class = XXXXXXXX | Tag = n>".
    std::string description() const override;
    virtual CCAction* copy() const = 0;

    virtual void startWithTarget(CCNode* target);
    virtual void stop();
    virtual bool isDone() const;
    /// One tick of dt seconds.
    virtual void step(ccTime dt);
    /// Shows the state at progress t (0 start, 1 end; eases may go beyond either).
    virtual void update(ccTime t);

    CCNode* target() const { return target_; }
    CCNode* originalTarget() const { return originalTarget_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    CCNode* originalTarget_ = nullptr;
    CCNode* target_ = nullptr;
    int tag_ = kCCActionTagInvalid;
};

/// An action with a length in seconds (0 for instant actions).
class CCFiniteTimeAction : public CCAction {
public:
    ccTime duration() const { return duration_; }
    void setDuration(ccTime duration) { duration_ = duration; }
    /// The opposite change, autoreleased, or nullptr when there is none.
    virtual CCFiniteTimeAction* reverse();
    CCFiniteTimeAction* copy() const override = 0;

protected:
    ccTime duration_ = 0;
};

/// Runs an interval action again and again; never done. The inner action restarts exactly at its start
/// in the step where it finished (its end state and its start state are shown in that one step).
class CCRepeatForever : public CCAction {
public:
    static CCRepeatForever* actionWithAction(CCActionInterval* action);
    [[nodiscard]] bool initWithAction(CCActionInterval* action);

    void startWithTarget(CCNode* target) override;
    void step(ccTime dt) override;
    bool isDone() const override;
    CCRepeatForever* reverse();
    CCRepeatForever* copy() const override;

protected:
    ~CCRepeatForever() override;

private:
    platform::Ref<CCActionInterval> other_;
};

/// Runs an interval action at a changeable speed.
class CCSpeed : public CCAction {
public:
    static CCSpeed* actionWithAction(CCActionInterval* action, float speed);
    [[nodiscard]] bool initWithAction(CCActionInterval* action, float speed);

    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    void startWithTarget(CCNode* target) override;
    void stop() override;
    void step(ccTime dt) override;
    bool isDone() const override;
    CCSpeed* reverse();
    CCSpeed* copy() const override;

protected:
    ~CCSpeed() override;

private:
    platform::Ref<CCActionInterval> other_;
    float speed_ = 1;
};

/// Keeps its target (usually a layer) placed so that the followed node stays in the middle of the
/// window, optionally without showing anything outside a world rectangle. Done when the followed node
/// stops running.
class CCFollow : public CCAction {
public:
    static CCFollow* actionWithTarget(CCNode* followedNode);
    static CCFollow* actionWithTarget(CCNode* followedNode, CGRect worldBoundary);
    [[nodiscard]] bool initWithTarget(CCNode* followedNode);
    /// The boundary is in points.
    [[nodiscard]] bool initWithTarget(CCNode* followedNode, CGRect worldBoundary);

    bool boundarySet() const { return boundarySet_; }
    void setBoundarySet(bool set) { boundarySet_ = set; }

    void step(ccTime dt) override;
    bool isDone() const override;
    /// Follows the same node within the same boundary; the tag is copied too.
    CCFollow* copy() const override;

protected:
    ~CCFollow() override;

private:
    platform::Ref<CCNode> followedNode_;
    bool boundarySet_ = false;
    bool boundaryFullyCovered_ = false;
    CGRect worldBoundary_;
    CGPoint halfScreenSize_;
    CGPoint fullScreenSize_;
    float leftBoundary_ = 0, rightBoundary_ = 0, topBoundary_ = 0, bottomBoundary_ = 0;
};

}  // namespace nimbrel2d
