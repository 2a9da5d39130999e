#pragma once

#include <concepts>
#include <initializer_list>

#include "libs/nimbrel2d/CCAction.h"

namespace nimbrel2d {

/// Two-phase construction with one of T's initWithDuration overloads, for copies (the caller owns the
/// result) and class factories (autoreleased). nullptr when the initialiser refuses.
template <class T, class... Args>
T* ownedWithDuration(const Args&... args) {
    auto* action = new T;
    return platform::ownedIfInitialised(action, action->initWithDuration(args...));
}

template <class T, class... Args>
T* autoreleasedWithDuration(const Args&... args) {
    return platform::autoreleased(ownedWithDuration<T>(args...));
}

/// An action that lasts a given time. step() drops the time of the first step (the start state is
/// shown on the step after startWithTarget) and then sends update() with elapsed / duration, capped at
/// 1, so the end state is shown exactly on the step at which the duration is reached. A subclass
/// implements update(), copy() and, where it has one, reverse().
class CCActionInterval : public CCFiniteTimeAction {
public:
    /// Refused: an interval action needs a duration.
    [[nodiscard]] bool init() override;
    /// A duration of 0 is stored as the float epsilon, so the progress is always defined.
    [[nodiscard]] bool initWithDuration(ccTime duration);

    ccTime elapsed() const { return elapsed_; }

    void startWithTarget(CCNode* target) override;
    bool isDone() const override;
    void step(ccTime dt) override;
    /// Asserts: a subclass that can be reversed says how.
    CCActionInterval* reverse() override;
    CCActionInterval* copy() const override = 0;

    /// How much of its amplitude an effect shows (the amplitude wrappers drive it). Only effects with
    /// an amplitude have one: here both raise "IntervalAction (Amplitude)".
    virtual float amplitudeRate() const;
    virtual void setAmplitudeRate(float rate);

protected:
    ccTime elapsed_ = 0;
    bool firstTick_ = true;
};

/// The list factories of a composite of two actions (Pair::actionOne), each returning its own class.
template <class Pair>
class PairListFactories {
public:
    /// One action is returned itself.
    template <std::derived_from<CCFiniteTimeAction> Action>
    static Action* actions(Action* only) {
        return only;
    }
    /// Two or more folded from the left: ((a1, a2), a3) ...; nullptr when any of them is nullptr,
    /// since a composite without one of its parts is not the one the caller wrote.
    template <std::convertible_to<CCFiniteTimeAction*>... More>
    static Pair* actions(CCFiniteTimeAction* one, CCFiniteTimeAction* two, More... more) {
        if (!one || !two || (... || (static_cast<CCFiniteTimeAction*>(more) == nullptr))) return nullptr;
        Pair* result = Pair::actionOne(one, two);
        ((result = Pair::actionOne(result, more)), ...);
        return result;
    }
};

/// Two actions one after the other; longer lists nest from the left.
class CCSequence : public CCActionInterval, public PairListFactories<CCSequence> {
public:
    static CCSequence* actionOne(CCFiniteTimeAction* one, CCFiniteTimeAction* two);
    [[nodiscard]] bool initOne(CCFiniteTimeAction* one, CCFiniteTimeAction* two);

    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(ccTime t) override;
    CCSequence* reverse() override;
    CCSequence* copy() const override;

protected:
    ~CCSequence() override;

private:
    platform::Ref<CCFiniteTimeAction> actions_[2];
    ccTime split_ = 0;
    int last_ = -1;
};

/// Two actions at the same time; the shorter is padded with a delay to the common length.
class CCSpawn : public CCActionInterval, public PairListFactories<CCSpawn> {
public:
    static CCSpawn* actionOne(CCFiniteTimeAction* one, CCFiniteTimeAction* two);
    [[nodiscard]] bool initOne(CCFiniteTimeAction* one, CCFiniteTimeAction* two);

    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(ccTime t) override;
    CCSpawn* reverse() override;
    CCSpawn* copy() const override;

protected:
    ~CCSpawn() override;

private:
    platform::Ref<CCFiniteTimeAction> one_;
    platform::Ref<CCFiniteTimeAction> two_;
};

/// An action a number of times; done when the last pass is complete.
class CCRepeat : public CCActionInterval {
public:
    static CCRepeat* actionWithAction(CCFiniteTimeAction* action, unsigned times);
    [[nodiscard]] bool initWithAction(CCFiniteTimeAction* action, unsigned times);

    void startWithTarget(CCNode* target) override;
    void stop() override;
    /// Completes every pass that the progress went past, so a long frame never drives the inner
    /// action beyond its end.
    void update(ccTime t) override;
    bool isDone() const override;
    CCRepeat* reverse() override;
    CCRepeat* copy() const override;

protected:
    ~CCRepeat() override;

private:
    unsigned times_ = 0;
    unsigned total_ = 0;
    platform::Ref<CCFiniteTimeAction> other_;
};

/// Waits.
class CCDelayTime : public CCActionInterval {
public:
    static CCDelayTime* actionWithDuration(ccTime duration);
    void update(ccTime t) override;
    CCDelayTime* reverse() override;
    CCDelayTime* copy() const override;
};

/// Plays an action backwards in time.
class CCReverseTime : public CCActionInterval {
public:
    static CCReverseTime* actionWithAction(CCFiniteTimeAction* action);
    [[nodiscard]] bool initWithAction(CCFiniteTimeAction* action);

    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(ccTime t) override;
    /// An autoreleased copy of the inner action; nullptr when that is an instant action (which has no
    /// length to play).
    CCActionInterval* reverse() override;
    CCReverseTime* copy() const override;

protected:
    ~CCReverseTime() override;

private:
    platform::Ref<CCFiniteTimeAction> other_;
};

}  // namespace nimbrel2d
