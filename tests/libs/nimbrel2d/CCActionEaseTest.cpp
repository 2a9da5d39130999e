/*
 * Tests the ease actions. Each wraps an inner interval action, takes over its duration and passes
 * it a reshaped progress value. A Probe used as the inner action records every value it receives,
 * and who received it, in a shared record. With that record each curve is sampled at t 0, 0.25,
 * 0.5, 0.75 and 1, on the wrapper and on its copy. Further tests cover the bounce helper, a move
 * that ends short, the elastic period fallback, the class and rate each reverse gives,
 * null-argument assertions, and the inner action stopping before its wrapper.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "libs/nimbrel2d/CCActionEase.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

/// Which probe saw which progress value.
using Seen = std::vector<std::pair<const CCAction*, float>>;

/// An inner action that keeps every progress value it is given, exactly; its copies and reverses
/// write to the same record.
class Probe : public CCActionInterval {
public:
    // A fresh record is made unless one is passed. reverse and copy pass the current one, so
    // values seen by copies land in the same record.
    static Probe* make(ccTime duration, std::shared_ptr<Seen> seen = std::make_shared<Seen>()) {
        auto* p = new Probe;
        p->seen = std::move(seen);
        return autoreleaseIfInitialised(p, p->initWithDuration(duration));
    }
    // Skips the base update, so the value is kept exactly as received.
    void update(ccTime t) override { seen->emplace_back(this, t); }
    Probe* reverse() override { return make(duration_, seen); }
    // copy returns an owned action, while reverse returns an autoreleased one.
    Probe* copy() const override { return retained(make(duration_, seen)); }
    std::shared_ptr<Seen> seen;
};

/// The values seen, checking that they were all seen by `by` (or, with `notBy`, by another probe).
std::vector<float> valuesSeen(const Seen& seen, const CCAction* by, bool notBy = false) {
    std::vector<float> values;
    for (const auto& [probe, t] : seen) {
        // With notBy set, every value must come from a probe other than `by`, which shows that the
        // copy drives a probe of its own.
        EXPECT_EQ(notBy, probe != by);
        values.push_back(t);
    }
    return values;
}

// Adds nothing to the base fixture; it only names the test group.
class EaseActionTest : public ActionTestBase {};

using Curve = std::array<float, 5>;  // at t 0, 0.25, 0.5, 0.75 and 1

TEST_F(EaseActionTest, CurvesSeenByTheInnerAction) {
    struct Case {
        const char* name;
        std::function<CCActionEase*(CCActionInterval*)> wrap;
        Curve expected;
    };
    // Worked values for the curves. "in 2" squares: 0.25² = 0.0625. "out 2" takes the square root:
    // √0.25 = 0.5. "in-out 2" halves the first-half curve: (2 · 0.25)² / 2 = 0.125. "exponential
    // in" at 0.5 gives 2⁻⁵ − 0.001 = 0.03025. "sine in" gives 1 − cos 45° ≈ 0.2929. "back in" at
    // 0.5 gives 0.25 · (2.70158 · 0.5 − 1.70158) ≈ −0.0877. The plain, elastic and bounce bases
    // pass t through unchanged.
    const Case cases[] = {
        {"plain", [](auto* a) { return CCActionEase::actionWithAction(a); }, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"in 2", [](auto* a) { return CCEaseIn::actionWithAction(a, 2); }, {0, 0.0625f, 0.25f, 0.5625f, 1}},
        {"in 1 (linear)",
         [](auto* a) { return CCEaseIn::actionWithAction(a, 1); },
         {0, 0.25f, 0.5f, 0.75f, 1}},
        {"out 2",
         [](auto* a) { return CCEaseOut::actionWithAction(a, 2); },
         {0, 0.5f, 0.70710678f, 0.8660254f, 1}},
        {"in-out 2",
         [](auto* a) { return CCEaseInOut::actionWithAction(a, 2); },
         {0, 0.125f, 0.5f, 0.875f, 1}},
        {"in-out 3",
         [](auto* a) { return CCEaseInOut::actionWithAction(a, 3); },
         {0, 0.0625f, 0.5f, 0.9375f, 1}},
        // A fractional rate mirrors the first half instead of raising a negative number (NaN).
        {"in-out 2.5",
         [](auto* a) { return CCEaseInOut::actionWithAction(a, 2.5f); },
         {0, 0.0883883476f, 0.5f, 0.911611652f, 1}},
        // The exponential curves keep their end values: short of 1, and off 0.
        {"exponential in",
         [](auto* a) { return CCEaseExponentialIn::actionWithAction(a); },
         {0, 0.00452427173f, 0.03025f, 0.175776695f, 0.999f}},
        {"exponential out",
         [](auto* a) { return CCEaseExponentialOut::actionWithAction(a); },
         {0, 0.823223305f, 0.96875f, 0.994475728f, 1}},
        {"exponential in-out",
         [](auto* a) { return CCEaseExponentialInOut::actionWithAction(a); },
         {0.00048828125f, 0.015625f, 0.5f, 0.984375f, 0.99951171875f}},
        {"sine in",
         [](auto* a) { return CCEaseSineIn::actionWithAction(a); },
         {0, 0.0761204675f, 0.2928932f, 0.617316568f, 1}},
        {"sine out",
         [](auto* a) { return CCEaseSineOut::actionWithAction(a); },
         {0, 0.382683432f, 0.7071068f, 0.923879533f, 1}},
        {"sine in-out",
         [](auto* a) { return CCEaseSineInOut::actionWithAction(a); },
         {0, 0.1464466f, 0.5f, 0.853553391f, 1}},
        {"elastic", [](auto* a) { return CCEaseElastic::actionWithAction(a); }, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"elastic in",
         [](auto* a) { return CCEaseElasticIn::actionWithAction(a); },
         {0, -0.00552427173f, -0.015625f, 0.0883883476f, 1}},
        {"elastic out",
         [](auto* a) { return CCEaseElasticOut::actionWithAction(a); },
         {0, 0.911611652f, 1.015625f, 1.00552427f, 1}},
        {"elastic in-out",
         [](auto* a) { return CCEaseElasticInOut::actionWithAction(a); },
         {0, -0.0078125f, 0.5f, 1.0078125f, 1}},
        {"elastic in-out 0.45",
         [](auto* a) { return CCEaseElasticInOut::actionWithAction(a, 0.45f); },
         {0, 0.0119694444f, 0.5f, 0.988030556f, 1}},
        // A zero period is not divided by: the in and out curves use the default, in-out its 0.45.
        {"elastic in, period 0",
         [](auto* a) { return CCEaseElasticIn::actionWithAction(a, 0); },
         {0, -0.00552427173f, -0.015625f, 0.0883883476f, 1}},
        {"elastic out, period 0",
         [](auto* a) { return CCEaseElasticOut::actionWithAction(a, 0); },
         {0, 0.911611652f, 1.015625f, 1.00552427f, 1}},
        {"elastic in-out, period 0",
         [](auto* a) { return CCEaseElasticInOut::actionWithAction(a, 0); },
         {0, 0.0119694444f, 0.5f, 0.988030556f, 1}},
        {"bounce", [](auto* a) { return CCEaseBounce::actionWithAction(a); }, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"bounce in",
         [](auto* a) { return CCEaseBounceIn::actionWithAction(a); },
         {0, 0.02734375f, 0.234375f, 0.52734375f, 1}},
        {"bounce out",
         [](auto* a) { return CCEaseBounceOut::actionWithAction(a); },
         {0, 0.47265625f, 0.765625f, 0.97265625f, 1}},
        {"bounce in-out",
         [](auto* a) { return CCEaseBounceInOut::actionWithAction(a); },
         {0, 0.1171875f, 0.5f, 0.8828125f, 1}},
        {"back in",
         [](auto* a) { return CCEaseBackIn::actionWithAction(a); },
         {0, -0.0641365625f, -0.0876975f, 0.182590312f, 1}},
        {"back out",
         [](auto* a) { return CCEaseBackOut::actionWithAction(a); },
         {0, 0.817409688f, 1.0876975f, 1.06413656f, 1}},
        {"back in-out",
         [](auto* a) { return CCEaseBackInOut::actionWithAction(a); },
         {0, -0.0996818375f, 0.5f, 1.09968184f, 1}},
    };
    for (const Case& c : cases) {
        // A 4 s duration and 1 s steps after the start tick give exactly the five sample points.
        Probe* probe = Probe::make(4);
        CCActionEase* ease = c.wrap(probe);
        EXPECT_EQ(4, ease->duration()) << c.name;
        // A copy wraps a copy of the inner action, with the same curve.
        auto copy = Ref<CCActionEase>::adopt(ease->copy());
        EXPECT_EQ(ease->className(), copy->className()) << c.name;
        // The record is cleared before each run, so the original's values and the copy's values
        // are checked apart.
        for (CCActionEase* run : {ease, copy.get()}) {
            probe->seen->clear();
            runSampling(run, [] { return 0; }, {0, 1, 1, 1, 1});
            // For the copy, the values must come from the copy's own inner probe, not from
            // `probe`.
            const std::vector<float> values = valuesSeen(*probe->seen, probe, run == copy.get());
            ASSERT_EQ(5u, values.size()) << c.name;
            for (size_t i = 0; i < 5; ++i)
                EXPECT_NEAR(c.expected[i], values[i], 2e-6) << c.name << " at " << i;
        }
    }
}

TEST_F(EaseActionTest, BounceThresholdsAndExactEnds) {
    CCEaseBounce* bounce = CCEaseBounce::actionWithAction(Probe::make(1));
    // Below 1/2.75 the first arc is 7.5625 t²: 7.5625 × 0.0625 = 0.47265625. At 0.5 the second arc
    // gives 7.5625 × (0.5 − 1.5/2.75)² + 0.75 = 0.765625.
    EXPECT_EQ(0.47265625f, bounce->bounceTime(0.25f));
    EXPECT_EQ(0.765625f, bounce->bounceTime(0.5f));
    EXPECT_EQ(0.97265625f, bounce->bounceTime(0.75f));
    // Just either side of the first threshold: the first arc reaches 1 where the second starts at 0.75.
    EXPECT_NEAR(1, bounce->bounceTime(0.3636363f), 1e-5);
    EXPECT_NEAR(0.75f, bounce->bounceTime(0.5454545f), 1e-6);
}

// Exponential in ends at 0.999 rather than 1, so a move to 1000 stops near 999, yet the action
// still finishes and is removed.
TEST_F(EaseActionTest, AMoveEasedExponentiallyEndsShort) {
    node->setPosition({0, 0});
    auto seen = runSampling(CCEaseExponentialIn::actionWithAction(CCMoveTo::actionWithDuration(2, {1000, 0})),
                            [this] { return node->position().x; });
    EXPECT_NEAR(999, seen.back(), 1e-3);
    EXPECT_EQ(0u, node->numberOfRunningActions());
}

TEST_F(EaseActionTest, ElasticInOutReplacesAZeroPeriodForGood) {
    CCEaseElasticInOut* ease = CCEaseElasticInOut::actionWithAction(Probe::make(2), 0);
    ease->startWithTarget(node);
    // At t 0 and t 1 the curve returns early, so the zero period is not yet replaced.
    ease->update(0);
    ease->update(1);
    EXPECT_EQ(0, ease->period());
    // Only a middle value makes in-out store 0.45 in place of the zero period.
    ease->update(0.5f);
    EXPECT_EQ(0.45f, ease->period());
    CCEaseElasticIn* in = CCEaseElasticIn::actionWithAction(Probe::make(2), 0);
    in->startWithTarget(node);
    // Elastic in uses its fallback without storing it, so the period stays 0.
    in->update(0.5f);
    EXPECT_EQ(0, in->period());
}

TEST_F(EaseActionTest, Reverses) {
    struct Case {
        CCActionInterval* ease;
        const char* reverseClass;
    };
    const Case cases[] = {
        {CCActionEase::actionWithAction(Probe::make(1)), "CCActionEase"},
        {CCEaseInOut::actionWithAction(Probe::make(1), 3), "CCEaseInOut"},
        {CCEaseExponentialIn::actionWithAction(Probe::make(1)), "CCEaseExponentialOut"},
        {CCEaseExponentialOut::actionWithAction(Probe::make(1)), "CCEaseExponentialIn"},
        {CCEaseExponentialInOut::actionWithAction(Probe::make(1)), "CCEaseExponentialInOut"},
        {CCEaseSineIn::actionWithAction(Probe::make(1)), "CCEaseSineOut"},
        {CCEaseSineOut::actionWithAction(Probe::make(1)), "CCEaseSineIn"},
        {CCEaseSineInOut::actionWithAction(Probe::make(1)), "CCEaseSineInOut"},
        {CCEaseElasticIn::actionWithAction(Probe::make(1)), "CCEaseElasticOut"},
        {CCEaseElasticOut::actionWithAction(Probe::make(1)), "CCEaseElasticIn"},
        {CCEaseElasticInOut::actionWithAction(Probe::make(1)), "CCEaseElasticInOut"},
        {CCEaseBounce::actionWithAction(Probe::make(1)), "CCEaseBounce"},
        {CCEaseBounceIn::actionWithAction(Probe::make(1)), "CCEaseBounceOut"},
        {CCEaseBounceOut::actionWithAction(Probe::make(1)), "CCEaseBounceIn"},
        {CCEaseBounceInOut::actionWithAction(Probe::make(1)), "CCEaseBounceInOut"},
        {CCEaseBackIn::actionWithAction(Probe::make(1)), "CCEaseBackOut"},
        {CCEaseBackOut::actionWithAction(Probe::make(1)), "CCEaseBackIn"},
        {CCEaseBackInOut::actionWithAction(Probe::make(1)), "CCEaseBackInOut"},
    };
    // Each in reverses to out and out to in, while symmetric curves reverse to their own class.
    for (const Case& c : cases) {
        EXPECT_EQ(c.reverseClass, c.ease->reverse()->className());
    }

    // The rate eases reverse to their own class with the reciprocal rate; elastics keep the period.
    auto* in = static_cast<CCEaseRateAction*>(CCEaseIn::actionWithAction(Probe::make(1), 2)->reverse());
    EXPECT_EQ("CCEaseIn", in->className());
    // The reciprocal rate: 1 / 2 = 0.5, and 1 / 4 = 0.25 for the out case below. In-out keeps its
    // rate of 3.
    EXPECT_EQ(0.5f, in->rate());
    auto* out = static_cast<CCEaseRateAction*>(CCEaseOut::actionWithAction(Probe::make(1), 4)->reverse());
    EXPECT_EQ("CCEaseOut", out->className());
    EXPECT_EQ(0.25f, out->rate());
    EXPECT_EQ(
        3,
        static_cast<CCEaseRateAction*>(CCEaseInOut::actionWithAction(Probe::make(1), 3)->reverse())->rate());
    EXPECT_EQ(0.7f,
              static_cast<CCEaseElastic*>(CCEaseElasticIn::actionWithAction(Probe::make(1), 0.7f)->reverse())
                  ->period());

    // The elastic base class has no curve of its own to reverse.
    EXPECT_ASSERTION(CCEaseElastic::actionWithAction(Probe::make(1))->reverse(), "Override me");
    // The ease's reverse also reverses its inner action. A move to has no reverse, so the interval
    // assertion fires.
    EXPECT_ASSERTION(CCEaseSineIn::actionWithAction(CCMoveTo::actionWithDuration(1, {1, 1}))->reverse(),
                     "CCIntervalAction: reverse not implemented.");
}

TEST_F(EaseActionTest, ConstructionAndStopOrder) {
    // Built with new and adopted, so init can be called directly with a null inner action.
    auto sine = Ref<CCEaseSineIn>::adopt(new CCEaseSineIn);
    EXPECT_ASSERTION((void)sine->initWithAction(nullptr), "Ease: arguments must be non-nil");
    auto in = Ref<CCEaseIn>::adopt(new CCEaseIn);
    EXPECT_ASSERTION((void)in->initWithAction(nullptr, 2), "Ease: arguments must be non-nil");
    auto elastic = Ref<CCEaseElasticOut>::adopt(new CCEaseElasticOut);
    EXPECT_ASSERTION((void)elastic->initWithAction(nullptr), "Ease: arguments must be non-nil");

    CCEaseRateAction* rate = CCEaseRateAction::actionWithAction(Probe::make(1), 2);
    rate->setRate(5);
    // A rate set after construction must carry over into the copy.
    EXPECT_EQ(5, Ref<CCEaseRateAction>::adopt(rate->copy())->rate());

    // The inner action stops first, while the wrapper still has its target.
    Recorder* inner = rec("inner", 1);
    CCEaseBackOut* ease = CCEaseBackOut::actionWithAction(inner);
    // A non-null marker value shows that the hook really ran and wrote a target.
    CCNode* wrapperTarget = reinterpret_cast<CCNode*>(1);
    // Captures the wrapper's target at the moment the inner action stops.
    inner->onStop = [&](Recorder*) { wrapperTarget = ease->target(); };
    runSampling(ease, [] { return 0; }, {0, 1});
    EXPECT_EQ(node, wrapperTarget);
    EXPECT_EQ(nullptr, ease->target());
    // Back-out maps t 0 to 0 and t 1 to 1 exactly, so the inner action logs those values
    // unchanged.
    EXPECT_EQ((Log{"inner start", "inner 0", "inner 1", "inner stop"}), take());
}

}  // namespace
}  // namespace nimbrel2d::test
