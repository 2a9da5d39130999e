#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "libs/nimbrel2d/CCActionMove.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;
using Points = std::vector<CGPoint>;

void expectPoints(const Points& expected, const Points& seen, const std::string& what) {
    ASSERT_EQ(expected.size(), seen.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(expected[i].x, seen[i].x, 1e-4) << what << " sample " << i;
        EXPECT_NEAR(expected[i].y, seen[i].y, 1e-4) << what << " sample " << i;
    }
}

class MoveActionTest : public ActionTestBase {
protected:
    static constexpr CGPoint kStart{10, 20};

    /// Runs the action from kStart and returns the positions at t 0, 0.5 and 1 (a 2 s action).
    Points positions(CCAction* action, CGPoint start = kStart) {
        node->setPosition(start);
        return runSampling(action, [this] { return node->position(); });
    }
};

// A quadratic-looking path: end (40, 0) with both control points 40 up.
constexpr ccBezierConfig kArch{{40, 0}, {0, 40}, {40, 40}};
constexpr ccBezierConfig kArchAbsolute{{50, 20}, {10, 60}, {50, 60}};

TEST_F(MoveActionTest, PathsAtStartMiddleAndEndAndTheirCopies) {
    struct Case {
        const char* name;
        std::function<CCActionInterval*()> make;
        Points expected;
    };
    const Case cases[] = {
        {"move to",
         [] {
             return CCMoveTo::actionWithDuration(2, {30, 60});
         },
         {{10, 20}, {20, 40}, {30, 60}}},
        {"move by",
         [] {
             return CCMoveBy::actionWithDuration(2, {20, -10});
         },
         {{10, 20}, {20, 15}, {30, 10}}},
        // One jump of height 10: the peak is height + half the rise above the start.
        {"jump by",
         [] {
             return CCJumpBy::actionWithDuration(2, {40, 8}, 10, 1);
         },
         {{10, 20}, {30, 34}, {50, 28}}},
        // Two jumps: back on the line at the middle.
        {"jump to",
         [] {
             return CCJumpTo::actionWithDuration(2, {50, 28}, 10, 2);
         },
         {{10, 20}, {30, 24}, {50, 28}}},
        {"bezier by",
         [] { return CCBezierBy::actionWithDuration(2, kArch); },
         {{10, 20}, {30, 50}, {50, 20}}},
        {"bezier to",
         [] { return CCBezierTo::actionWithDuration(2, kArchAbsolute); },
         {{10, 20}, {30, 50}, {50, 20}}},
    };
    for (const Case& c : cases) {
        CCActionInterval* action = c.make();
        action->setTag(7);
        expectPoints(c.expected, positions(action), c.name);
        // The copy is built from the construction values, not the run: the same path again.
        auto copy = Ref<CCActionInterval>::adopt(action->copy());
        EXPECT_EQ(action->className(), copy->className()) << c.name;
        EXPECT_EQ(2, copy->duration()) << c.name;
        EXPECT_EQ(kCCActionTagInvalid, copy->tag()) << c.name;
        expectPoints(c.expected, positions(copy), std::string(c.name) + " copy");
    }
}

TEST_F(MoveActionTest, RunningTheSameActionAgain) {
    // By twice: twice the displacement. To twice: stays at the end point.
    CCMoveBy* by = CCMoveBy::actionWithDuration(2, {20, -10});
    positions(by);
    EXPECT_EQ((CGPoint{50, 0}), positions(by, node->position()).back());
    CCMoveTo* to = CCMoveTo::actionWithDuration(2, {30, 60});
    positions(to);
    EXPECT_EQ((CGPoint{30, 60}), positions(to, node->position()).back());

    // The absolute targets of jump-to and Bézier-to hold from any start, however often they start.
    struct Case {
        CCActionInterval* action;
        CGPoint end;
    };
    for (const Case& c : {Case{CCJumpTo::actionWithDuration(2, {50, 28}, 10, 2), {50, 28}},
                          Case{CCBezierTo::actionWithDuration(2, kArchAbsolute), {50, 20}}}) {
        positions(c.action);
        const Points again = positions(c.action, {0, 0});
        expectPoints({{0, 0}, c.end}, {again.front(), again.back()}, c.action->className());
        auto copy = Ref<CCActionInterval>::adopt(c.action->copy());
        expectPoints({c.end}, {positions(copy, {-5, -5}).back()}, c.action->className() + " copy");
    }
}

TEST_F(MoveActionTest, Reverses) {
    CCMoveBy* back = CCMoveBy::actionWithDuration(2, {20, -10})->reverse();
    expectPoints({{10, 20}, {0, 25}, {-10, 30}}, positions(back), "move by reverse");
    CCJumpBy* jumpBack = CCJumpBy::actionWithDuration(2, {40, 8}, 10, 1)->reverse();
    expectPoints({{10, 20}, {-10, 26}, {-30, 12}}, positions(jumpBack), "jump by reverse");
    EXPECT_EQ("CCJumpTo", CCJumpTo::actionWithDuration(2, {50, 28}, 10, 2)->reverse()->className());
    EXPECT_ASSERTION(CCMoveTo::actionWithDuration(2, {1, 1})->reverse(),
                     "CCIntervalAction: reverse not implemented.");

    // The reverse of a Bézier retraces the curve: at t it is where the path was at 1 − t.
    CCBezierBy* forward = CCBezierBy::actionWithDuration(4, {{40, 10}, {-20, 50}, {60, 30}});
    Points there = runSampling(forward, [this] { return node->position(); }, {0, 1, 1, 1, 1});
    Points back2 = runSampling(forward->reverse(), [this] { return node->position(); }, {0, 1, 1, 1, 1});
    expectPoints(Points(there.rbegin(), there.rend()), back2, "bezier retraced");
    EXPECT_EQ("CCBezierTo", CCBezierTo::actionWithDuration(2, kArchAbsolute)->reverse()->className());
}

TEST(Bezierat, IsTheCubicPolynomial) {
    EXPECT_EQ(1, bezierat(1, 2, 3, 4, 0));
    EXPECT_EQ(4, bezierat(1, 2, 3, 4, 1));
    EXPECT_FLOAT_EQ(2.5f, bezierat(1, 2, 3, 4, 0.5f));  // evenly spaced points: a straight line
    EXPECT_FLOAT_EQ(0.375f, bezierat(0, 1, 0, 0, 0.5f));
}

}  // namespace
}  // namespace nimbrel2d::test
