#pragma once

#include "libs/nimbrel2d/CCActionInterval.h"

namespace nimbrel2d {

/// Wraps an interval action and reshapes its time: the inner action gets f(t) instead of t, unclamped
/// (back and elastic curves leave 0 to 1, and the inner action extrapolates). It has the inner action's
/// duration and starts and stops it with itself; the inner action's own step is not used. All curves
/// are computed in single precision.
class CCActionEase : public CCActionInterval {
public:
    /// Asserts a non-nil action.
    static CCActionEase* actionWithAction(CCActionInterval* action);
    [[nodiscard]] bool initWithAction(CCActionInterval* action);

    void startWithTarget(CCNode* target) override;
    /// Stops the inner action first.
    void stop() override;
    void update(ccTime t) override;
    /// This class around the inner action's reverse.
    CCActionInterval* reverse() override;
    /// Wraps a copy of the inner action.
    CCActionEase* copy() const override;

protected:
    ~CCActionEase() override;

    /// The reshaping of this class.
    virtual float ease(ccTime t);

    /// A new wrapper of class T around `action` and T's further construction values (a rate, a
    /// period), autoreleased.
    template <class T, class... Extra>
    static T* wrapping(CCActionInterval* action, Extra... extra) {
        auto* ease = new T;
        return platform::autoreleaseIfInitialised(ease, ease->initWithAction(action, extra...));
    }

    platform::Ref<CCActionInterval> other_;
};

/// An ease with a rate: the power of its curve.
class CCEaseRateAction : public CCActionEase {
public:
    static CCEaseRateAction* actionWithAction(CCActionInterval* action, float rate);
    [[nodiscard]] bool initWithAction(CCActionInterval* action, float rate);

    float rate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }

    CCActionInterval* reverse() override;
    CCEaseRateAction* copy() const override;

protected:
    float rate_ = 0;
};

/// t to the power rate. Its reverse is an ease-in of the reciprocal rate.
class CCEaseIn : public CCEaseRateAction {
public:
    static CCEaseIn* actionWithAction(CCActionInterval* action, float rate);
    CCActionInterval* reverse() override;
    CCEaseIn* copy() const override;

protected:
    float ease(ccTime t) override;
};

/// t to the power 1/rate. Its reverse is an ease-out of the reciprocal rate.
class CCEaseOut : public CCEaseRateAction {
public:
    static CCEaseOut* actionWithAction(CCActionInterval* action, float rate);
    CCActionInterval* reverse() override;
    CCEaseOut* copy() const override;

protected:
    float ease(ccTime t) override;
};

/// Slow at both ends: a power curve on each half, mirrored. A fractional rate, which the mirrored
/// half cannot raise a negative number to, is mirrored on the magnitude instead.
class CCEaseInOut : public CCEaseRateAction {
public:
    static CCEaseInOut* actionWithAction(CCActionInterval* action, float rate);
    CCActionInterval* reverse() override;
    CCEaseInOut* copy() const override;

protected:
    float ease(ccTime t) override;
};

/// The exponential curves. The in-curve ends at 0.999 and the in-out curve runs from 0.00048828125 to
/// 0.99951171875: their curves give those end values.
class CCEaseExponentialIn : public CCActionEase {
public:
    static CCEaseExponentialIn* actionWithAction(CCActionInterval* action);
    CCActionInterval* reverse() override;
    CCEaseExponentialIn* copy() const override;

protected:
    float ease(ccTime t) override;
};

class CCEaseExponentialOut : public CCActionEase {
public:
    static CCEaseExponentialOut* actionWithAction(CCActionInterval* action);
    CCActionInterval* reverse() override;
    CCEaseExponentialOut* copy() const override;

protected:
    float ease(ccTime t) override;
};

class CCEaseExponentialInOut : public CCActionEase {
public:
    static CCEaseExponentialInOut* actionWithAction(CCActionInterval* action);
    CCActionInterval* reverse() override;
    CCEaseExponentialInOut* copy() const override;

protected:
    float ease(ccTime t) override;
};

/// The sine curves.
class CCEaseSineIn : public CCActionEase {
public:
    static CCEaseSineIn* actionWithAction(CCActionInterval* action);
    CCActionInterval* reverse() override;
    CCEaseSineIn* copy() const override;

protected:
    float ease(ccTime t) override;
};

class CCEaseSineOut : public CCActionEase {
public:
    static CCEaseSineOut* actionWithAction(CCActionInterval* action);
    CCActionInterval* reverse() override;
    CCEaseSineOut* copy() const override;

protected:
    float ease(ccTime t) override;
};

class CCEaseSineInOut : public CCActionEase {
public:
    static CCEaseSineInOut* actionWithAction(CCActionInterval* action);
    CCActionInterval* reverse() override;
    CCEaseSineInOut* copy() const override;

protected:
    float ease(ccTime t) override;
};

/// Base of the elastic curves, with their period (0.3 by default). The curves divide by the period:
/// the in and out curves compute with the default period while it is 0, the in-out curve replaces it.
class CCEaseElastic : public CCActionEase {
public:
    static constexpr float kDefaultPeriod = 0.3f;

    static CCEaseElastic* actionWithAction(CCActionInterval* action);
    static CCEaseElastic* actionWithAction(CCActionInterval* action, float period);
    [[nodiscard]] bool initWithAction(CCActionInterval* action);
    [[nodiscard]] bool initWithAction(CCActionInterval* action, float period);

    float period() const { return period_; }
    void setPeriod(float period) { period_ = period; }

    /// Refused: only the concrete curves know their opposite.
    CCActionInterval* reverse() override;
    CCEaseElastic* copy() const override;

protected:
    float period_ = kDefaultPeriod;
};

class CCEaseElasticIn : public CCEaseElastic {
public:
    static CCEaseElasticIn* actionWithAction(CCActionInterval* action);
    static CCEaseElasticIn* actionWithAction(CCActionInterval* action, float period);
    CCActionInterval* reverse() override;
    CCEaseElasticIn* copy() const override;

protected:
    float ease(ccTime t) override;
};

class CCEaseElasticOut : public CCEaseElastic {
public:
    static CCEaseElasticOut* actionWithAction(CCActionInterval* action);
    static CCEaseElasticOut* actionWithAction(CCActionInterval* action, float period);
    CCActionInterval* reverse() override;
    CCEaseElasticOut* copy() const override;

protected:
    float ease(ccTime t) override;
};

/// Replaces a period of 0 by 0.45 for good at its first update strictly inside (0, 1).
class CCEaseElasticInOut : public CCEaseElastic {
public:
    static CCEaseElasticInOut* actionWithAction(CCActionInterval* action);
    static CCEaseElasticInOut* actionWithAction(CCActionInterval* action, float period);
    CCActionInterval* reverse() override;
    CCEaseElasticInOut* copy() const override;

protected:
    float ease(ccTime t) override;
};

/// Base of the bounce curves.
class CCEaseBounce : public CCActionEase {
public:
    static CCEaseBounce* actionWithAction(CCActionInterval* action);
    /// The bouncing-out curve at t: four parabolic arcs reaching 1 at t = 1.
    float bounceTime(ccTime t) const;
    CCActionInterval* reverse() override;
    CCEaseBounce* copy() const override;
};

class CCEaseBounceIn : public CCEaseBounce {
public:
    static CCEaseBounceIn* actionWithAction(CCActionInterval* action);
    CCActionInterval* reverse() override;
    CCEaseBounceIn* copy() const override;

protected:
    float ease(ccTime t) override;
};

class CCEaseBounceOut : public CCEaseBounce {
public:
    static CCEaseBounceOut* actionWithAction(CCActionInterval* action);
    CCActionInterval* reverse() override;
    CCEaseBounceOut* copy() const override;

protected:
    float ease(ccTime t) override;
};

class CCEaseBounceInOut : public CCEaseBounce {
public:
    static CCEaseBounceInOut* actionWithAction(CCActionInterval* action);
    CCActionInterval* reverse() override;
    CCEaseBounceInOut* copy() const override;

protected:
    float ease(ccTime t) override;
};

/// The back curves overshoot: they first move backwards (in) or past the end (out).
class CCEaseBackIn : public CCActionEase {
public:
    static CCEaseBackIn* actionWithAction(CCActionInterval* action);
    CCActionInterval* reverse() override;
    CCEaseBackIn* copy() const override;

protected:
    float ease(ccTime t) override;
};

class CCEaseBackOut : public CCActionEase {
public:
    static CCEaseBackOut* actionWithAction(CCActionInterval* action);
    CCActionInterval* reverse() override;
    CCEaseBackOut* copy() const override;

protected:
    float ease(ccTime t) override;
};

class CCEaseBackInOut : public CCActionEase {
public:
    static CCEaseBackInOut* actionWithAction(CCActionInterval* action);
    CCActionInterval* reverse() override;
    CCEaseBackInOut* copy() const override;

protected:
    float ease(ccTime t) override;
};

}  // namespace nimbrel2d
