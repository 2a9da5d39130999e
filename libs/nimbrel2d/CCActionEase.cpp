/*
 * Wraps an interval action and reshapes its time. Each ease holds the inner action in other_,
 * starts and stops it together with itself, and on each update passes it ease(t) in place of t.
 * Subclasses override ease(t) and choose their reverse, which always wraps the inner action's
 * reverse. The exponential, sine, elastic, bounce and back in and out curves swap with each other.
 * CCEaseIn and CCEaseOut keep their own class with the reciprocal rate, and the in-out and base
 * classes keep their class as well. Factories build through wrapping; copies build through
 * copyOfEase, which wraps a copy of the inner action.
 */
#include "libs/nimbrel2d/CCActionEase.h"

#include <cmath>

#include "platform/foundation/Assert.h"

namespace nimbrel2d {

using platform::Ref;

namespace {

// π and π/2 in single precision, used to scale the arguments of the sine and elastic curves.
constexpr float kEasePi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// The back curves' overshoot and the in-out one (1.70158 × 1.525), each with its value plus one.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootPlusOne = 2.70158f;
constexpr float kBackInOutOvershoot = 2.5949094f;
constexpr float kBackInOutOvershootPlusOne = 3.5949094f;
constexpr float kElasticInOutPeriod = 0.45f;  // 0.3 × 1.5

/// Two to the power x, in single precision.
float powerOfTwo(float x) { return powf(2, x); }

/// The copy of an ease: a new T around a copy of the inner action, with the extra construction values.
template <class T, class... Extra>
T* copyOfEase(const CCActionInterval* inner, Extra... extra) {
    // The new ease wraps its own copy of the inner action, never the original, so the two can run
    // at the same time without sharing the inner action's state.
    auto copied = Ref<CCActionInterval>::adopt(inner->copy());
    auto* ease = new T;
    return platform::ownedIfInitialised(ease, ease->initWithAction(copied, extra...));
}

}  // namespace

// ---- CCActionEase ----

CCActionEase* CCActionEase::actionWithAction(CCActionInterval* action) {
    auto* ease = new CCActionEase;
    return platform::autoreleaseIfInitialised(ease, ease->initWithAction(action));
}

bool CCActionEase::initWithAction(CCActionInterval* action) {
    // The duration is read from the inner action, so a null action is asserted against before it
    // is touched. The ease then lasts exactly as long as the action it wraps.
    PF_ASSERT(action, "Ease: arguments must be non-nil");
    if (!CCActionInterval::initWithDuration(action->duration())) return false;
    other_ = action;
    return true;
}

CCActionEase::~CCActionEase() = default;

void CCActionEase::startWithTarget(CCNode* target) {
    // The base records the target first, and then the inner action is started on the same node so
    // it captures its own start values there.
    CCActionInterval::startWithTarget(target);
    other_->startWithTarget(target);
}

void CCActionEase::stop() {
    // The inner action is stopped first, while this ease is still running, and the base stop comes
    // after it.
    other_->stop();
    CCActionInterval::stop();
}

// Whatever the curve returns is passed on, whether inside 0 to 1 or not.
void CCActionEase::update(ccTime t) { other_->update(ease(t)); }

// This is the identity. CCActionEase, CCEaseRateAction, CCEaseElastic and CCEaseBounce do not
// override it, so they leave t unchanged.
float CCActionEase::ease(ccTime t) { return t; }

CCActionInterval* CCActionEase::reverse() { return wrapping<CCActionEase>(other_->reverse()); }

CCActionEase* CCActionEase::copy() const { return copyOfEase<CCActionEase>(other_); }

// ---- rate curves ----

CCEaseRateAction* CCEaseRateAction::actionWithAction(CCActionInterval* action, float rate) {
    return wrapping<CCEaseRateAction>(action, rate);
}

bool CCEaseRateAction::initWithAction(CCActionInterval* action, float rate) {
    if (!CCActionEase::initWithAction(action)) return false;
    setRate(rate);
    return true;
}

CCActionInterval* CCEaseRateAction::reverse() {
    // Uses the reciprocal rate, so a rate of 2 reverses with 0.5.
    return wrapping<CCEaseRateAction>(other_->reverse(), 1 / rate_);
}

CCEaseRateAction* CCEaseRateAction::copy() const { return copyOfEase<CCEaseRateAction>(other_, rate_); }

CCEaseIn* CCEaseIn::actionWithAction(CCActionInterval* action, float rate) {
    return wrapping<CCEaseIn>(action, rate);
}
// With rate 2, t = 0.5 gives 0.25; the reverse, with rate 0.5, gives about 0.707 at the same t.
float CCEaseIn::ease(ccTime t) { return powf(t, rate_); }
CCActionInterval* CCEaseIn::reverse() { return wrapping<CCEaseIn>(other_->reverse(), 1 / rate_); }
CCEaseIn* CCEaseIn::copy() const { return copyOfEase<CCEaseIn>(other_, rate_); }

CCEaseOut* CCEaseOut::actionWithAction(CCActionInterval* action, float rate) {
    return wrapping<CCEaseOut>(action, rate);
}
// With rate 2, t = 0.25 gives 0.5, the inverse of the ease-in with the same rate.
float CCEaseOut::ease(ccTime t) { return powf(t, 1 / rate_); }
CCActionInterval* CCEaseOut::reverse() { return wrapping<CCEaseOut>(other_->reverse(), 1 / rate_); }
CCEaseOut* CCEaseOut::copy() const { return copyOfEase<CCEaseOut>(other_, rate_); }

CCEaseInOut* CCEaseInOut::actionWithAction(CCActionInterval* action, float rate) {
    return wrapping<CCEaseInOut>(action, rate);
}

float CCEaseInOut::ease(ccTime t) {
    // u runs from 0 to 2, and each half of it covers one unit of u, scaled to half the output. At
    // t = 0.5, u = 1 and both halves give 0.5.
    const float u = 2 * t;
    if (u < 1) return 0.5f * powf(u, rate_);
    if (truncf(rate_) != rate_) {
        // A negative number has no fractional power: mirror the first half through its magnitude.
        return 1 - 0.5f * powf(2 - u, rate_);
    }
    // For an integer rate, (u − 2)^rate is negative when the rate is odd, and sign corrects for
    // it. With rate 2, t = 0.75 gives −0.5·(0.25 − 2) = 0.875, the mirror of 0.125 at t = 0.25.
    // With rate 3 the result is 0.5·(−0.125 + 2) = 0.9375, the mirror of 0.0625.
    const float sign = fmodf(truncf(rate_), 2) != 0 ? 1.0f : -1.0f;
    return sign * 0.5f * (powf(u - 2, rate_) + 2 * sign);
}

// The curve is symmetric, so the reverse keeps the same rate.
CCActionInterval* CCEaseInOut::reverse() { return wrapping<CCEaseInOut>(other_->reverse(), rate_); }
CCEaseInOut* CCEaseInOut::copy() const { return copyOfEase<CCEaseInOut>(other_, rate_); }

// ---- exponential curves ----

CCEaseExponentialIn* CCEaseExponentialIn::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseExponentialIn>(action);
}
// t = 0 is a special case so the curve starts at exactly 0. Elsewhere it is 2^(10(t − 1)) − 0.001,
// which ends at 0.999.
float CCEaseExponentialIn::ease(ccTime t) { return t == 0 ? 0 : powerOfTwo(10 * (t - 1)) - 0.001f; }
CCActionInterval* CCEaseExponentialIn::reverse() { return wrapping<CCEaseExponentialOut>(other_->reverse()); }
CCEaseExponentialIn* CCEaseExponentialIn::copy() const { return copyOfEase<CCEaseExponentialIn>(other_); }

CCEaseExponentialOut* CCEaseExponentialOut::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseExponentialOut>(action);
}
// Without the t = 1 case the curve would end at 1 − 2^−10 = 0.9990234375. At t = 0 it already
// gives 0.
float CCEaseExponentialOut::ease(ccTime t) { return t == 1 ? 1 : 1 - powerOfTwo(-10 * t); }
CCActionInterval* CCEaseExponentialOut::reverse() { return wrapping<CCEaseExponentialIn>(other_->reverse()); }
CCEaseExponentialOut* CCEaseExponentialOut::copy() const { return copyOfEase<CCEaseExponentialOut>(other_); }

CCEaseExponentialInOut* CCEaseExponentialInOut::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseExponentialInOut>(action);
}
float CCEaseExponentialInOut::ease(ccTime t) {
    const float u = 2 * t;
    // The halves meet at t = 0.5, where u = 1 takes the second branch and gives 0.5·(2 − 1) = 0.5.
    return u < 1 ? 0.5f * powerOfTwo(10 * (u - 1)) : 0.5f * (2 - powerOfTwo(-10 * (u - 1)));
}
CCActionInterval* CCEaseExponentialInOut::reverse() {
    return wrapping<CCEaseExponentialInOut>(other_->reverse());
}
CCEaseExponentialInOut* CCEaseExponentialInOut::copy() const {
    return copyOfEase<CCEaseExponentialInOut>(other_);
}

// ---- sine curves ----

CCEaseSineIn* CCEaseSineIn::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseSineIn>(action);
}
float CCEaseSineIn::ease(ccTime t) { return 1 - cosf(t * kHalfPi); }
CCActionInterval* CCEaseSineIn::reverse() { return wrapping<CCEaseSineOut>(other_->reverse()); }
CCEaseSineIn* CCEaseSineIn::copy() const { return copyOfEase<CCEaseSineIn>(other_); }

CCEaseSineOut* CCEaseSineOut::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseSineOut>(action);
}
float CCEaseSineOut::ease(ccTime t) { return sinf(t * kHalfPi); }
CCActionInterval* CCEaseSineOut::reverse() { return wrapping<CCEaseSineIn>(other_->reverse()); }
CCEaseSineOut* CCEaseSineOut::copy() const { return copyOfEase<CCEaseSineOut>(other_); }

CCEaseSineInOut* CCEaseSineInOut::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseSineInOut>(action);
}
// A half cosine wave lifted to start at 0: it gives 0 at t = 0, 0.5 at t = 0.5 and rises to 1.
float CCEaseSineInOut::ease(ccTime t) { return -0.5f * (cosf(kEasePi * t) - 1); }
CCActionInterval* CCEaseSineInOut::reverse() { return wrapping<CCEaseSineInOut>(other_->reverse()); }
CCEaseSineInOut* CCEaseSineInOut::copy() const { return copyOfEase<CCEaseSineInOut>(other_); }

// ---- elastic curves ----

namespace {

/// The in and out curves cannot divide by a zero period: they use the default one meanwhile.
float nonZero(float period) { return period == 0 ? CCEaseElastic::kDefaultPeriod : period; }

/// sin((v − p/4)·2π / p): the wave of an elastic curve at v.
float elasticWave(float v, float p) { return sinf((v - p / 4) * (2 * kEasePi) / p); }

}  // namespace

CCEaseElastic* CCEaseElastic::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseElastic>(action, kDefaultPeriod);
}
CCEaseElastic* CCEaseElastic::actionWithAction(CCActionInterval* action, float period) {
    return wrapping<CCEaseElastic>(action, period);
}

bool CCEaseElastic::initWithAction(CCActionInterval* action) {
    return initWithAction(action, kDefaultPeriod);
}

bool CCEaseElastic::initWithAction(CCActionInterval* action, float period) {
    if (!CCActionEase::initWithAction(action)) return false;
    period_ = period;
    return true;
}

CCActionInterval* CCEaseElastic::reverse() {
    PF_ASSERT(false, "Override me");
    return nullptr;
}

CCEaseElastic* CCEaseElastic::copy() const { return copyOfEase<CCEaseElastic>(other_, period_); }

CCEaseElasticIn* CCEaseElasticIn::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseElasticIn>(action, kDefaultPeriod);
}
CCEaseElasticIn* CCEaseElasticIn::actionWithAction(CCActionInterval* action, float period) {
    return wrapping<CCEaseElasticIn>(action, period);
}
float CCEaseElasticIn::ease(ccTime t) {
    // The ends are returned exactly instead of being computed through the float power and sine.
    if (t == 0 || t == 1) return t;
    // The wave runs on v = t − 1 and is damped by 2^(10v). At v = 0 the wave is sin(−π/2) = −1, so
    // the curve approaches 1.
    const float v = t - 1;
    return -powerOfTwo(10 * v) * elasticWave(v, nonZero(period_));
}
CCActionInterval* CCEaseElasticIn::reverse() {
    // The period is passed to the opposite curve unchanged, including a zero period.
    return wrapping<CCEaseElasticOut>(other_->reverse(), period_);
}
CCEaseElasticIn* CCEaseElasticIn::copy() const { return copyOfEase<CCEaseElasticIn>(other_, period_); }

CCEaseElasticOut* CCEaseElasticOut::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseElasticOut>(action, kDefaultPeriod);
}
CCEaseElasticOut* CCEaseElasticOut::actionWithAction(CCActionInterval* action, float period) {
    return wrapping<CCEaseElasticOut>(action, period);
}
float CCEaseElasticOut::ease(ccTime t) {
    if (t == 0 || t == 1) return t;
    // The curve is damped by 2^(−10t), and the added 1 lifts it to end near 1. With period 0.3 the
    // wave first crosses zero at t = 0.075.
    return powerOfTwo(-10 * t) * elasticWave(t, nonZero(period_)) + 1;
}
CCActionInterval* CCEaseElasticOut::reverse() {
    return wrapping<CCEaseElasticIn>(other_->reverse(), period_);
}
CCEaseElasticOut* CCEaseElasticOut::copy() const { return copyOfEase<CCEaseElasticOut>(other_, period_); }

CCEaseElasticInOut* CCEaseElasticInOut::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseElasticInOut>(action, kDefaultPeriod);
}
CCEaseElasticInOut* CCEaseElasticInOut::actionWithAction(CCActionInterval* action, float period) {
    return wrapping<CCEaseElasticInOut>(action, period);
}
float CCEaseElasticInOut::ease(ccTime t) {
    if (t == 0 || t == 1) return t;
    // Unlike nonZero, this writes the member, so any copy or reverse made afterwards carries 0.45.
    if (period_ == 0) period_ = kElasticInOutPeriod;
    // v runs over (−1, 1), and the halves join at v = 0, where −0.5·1·(−1) and 1·(−1)·0.5 + 1 both
    // give 0.5.
    const float v = 2 * t - 1;
    if (v < 0) return -0.5f * powerOfTwo(10 * v) * elasticWave(v, period_);
    return powerOfTwo(-10 * v) * elasticWave(v, period_) * 0.5f + 1;
}
CCActionInterval* CCEaseElasticInOut::reverse() {
    return wrapping<CCEaseElasticInOut>(other_->reverse(), period_);
}
CCEaseElasticInOut* CCEaseElasticInOut::copy() const {
    return copyOfEase<CCEaseElasticInOut>(other_, period_);
}

// ---- bounce curves ----

CCEaseBounce* CCEaseBounce::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseBounce>(action);
}

float CCEaseBounce::bounceTime(ccTime t) const {
    // The thresholds are compared in double precision, the arcs computed in single.
    const double at = t;
    // Each arc meets the next at its threshold: for example, 7.5625·(1/2.75)² = 1 at the first
    // threshold.
    if (at < 1 / 2.75) return 7.5625f * t * t;
    if (at < 2 / 2.75) {
        const float w = t - 0.54545456f;
        return 7.5625f * w * w + 0.75f;
    }
    if (at < 2.5 / 2.75) {
        const float w = t - 0.8181818f;
        return 7.5625f * w * w + 0.9375f;
    }
    // At t = 1, w ≈ 0.0454545, so 7.5625·w² ≈ 0.015625, and adding 0.984375 gives 1.
    const float w = t - 0.95454544f;
    return 7.5625f * w * w + 0.984375f;
}

// A plain CCEaseBounce does not reshape time, and its reverse is another plain bounce around the
// inner reverse.
CCActionInterval* CCEaseBounce::reverse() { return wrapping<CCEaseBounce>(other_->reverse()); }
CCEaseBounce* CCEaseBounce::copy() const { return copyOfEase<CCEaseBounce>(other_); }

CCEaseBounceIn* CCEaseBounceIn::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseBounceIn>(action);
}
// Mirrors the bounce in both time and value, so t = 0 gives 1 − bounceTime(1) = 0.
float CCEaseBounceIn::ease(ccTime t) { return 1 - bounceTime(1 - t); }
CCActionInterval* CCEaseBounceIn::reverse() { return wrapping<CCEaseBounceOut>(other_->reverse()); }
CCEaseBounceIn* CCEaseBounceIn::copy() const { return copyOfEase<CCEaseBounceIn>(other_); }

CCEaseBounceOut* CCEaseBounceOut::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseBounceOut>(action);
}
float CCEaseBounceOut::ease(ccTime t) { return bounceTime(t); }
CCActionInterval* CCEaseBounceOut::reverse() { return wrapping<CCEaseBounceIn>(other_->reverse()); }
CCEaseBounceOut* CCEaseBounceOut::copy() const { return copyOfEase<CCEaseBounceOut>(other_); }

CCEaseBounceInOut* CCEaseBounceInOut::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseBounceInOut>(action);
}
float CCEaseBounceInOut::ease(ccTime t) {
    // Each half is the in or out curve on 2t or 2t − 1, halved, and both give 0.5 at t = 0.5.
    if (t < 0.5f) return (1 - bounceTime(1 - 2 * t)) * 0.5f;
    return bounceTime(2 * t - 1) * 0.5f + 0.5f;
}
CCActionInterval* CCEaseBounceInOut::reverse() { return wrapping<CCEaseBounceInOut>(other_->reverse()); }
CCEaseBounceInOut* CCEaseBounceInOut::copy() const { return copyOfEase<CCEaseBounceInOut>(other_); }

// ---- back curves ----

CCEaseBackIn* CCEaseBackIn::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseBackIn>(action);
}
// Dips below 0 before rising: t = 0.5 gives 0.25·(1.35079 − 1.70158) ≈ −0.088, and t = 1 gives 1.
float CCEaseBackIn::ease(ccTime t) { return t * t * (kBackOvershootPlusOne * t - kBackOvershoot); }
CCActionInterval* CCEaseBackIn::reverse() { return wrapping<CCEaseBackOut>(other_->reverse()); }
CCEaseBackIn* CCEaseBackIn::copy() const { return copyOfEase<CCEaseBackIn>(other_); }

CCEaseBackOut* CCEaseBackOut::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseBackOut>(action);
}
float CCEaseBackOut::ease(ccTime t) {
    const float v = t - 1;
    // Goes past 1 and comes back: t = 0.5 gives about 1.088, while t = 0 gives −1 + 1 = 0.
    return v * v * (kBackOvershootPlusOne * v + kBackOvershoot) + 1;
}
CCActionInterval* CCEaseBackOut::reverse() { return wrapping<CCEaseBackIn>(other_->reverse()); }
CCEaseBackOut* CCEaseBackOut::copy() const { return copyOfEase<CCEaseBackOut>(other_); }

CCEaseBackInOut* CCEaseBackInOut::actionWithAction(CCActionInterval* action) {
    return wrapping<CCEaseBackInOut>(action);
}
float CCEaseBackInOut::ease(ccTime t) {
    const float u = 2 * t;
    // Uses the larger in-out overshoot on u from 0 to 2 and halves the result, and both halves
    // give 0.5 at u = 1.
    if (u < 1) return u * u * (kBackInOutOvershootPlusOne * u - kBackInOutOvershoot) / 2;
    const float v = u - 2;
    return v * v * (kBackInOutOvershootPlusOne * v + kBackInOutOvershoot) / 2 + 1;
}
CCActionInterval* CCEaseBackInOut::reverse() { return wrapping<CCEaseBackInOut>(other_->reverse()); }
CCEaseBackInOut* CCEaseBackInOut::copy() const { return copyOfEase<CCEaseBackInOut>(other_); }

}  // namespace nimbrel2d
