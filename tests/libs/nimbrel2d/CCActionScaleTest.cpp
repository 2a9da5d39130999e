/*
 * Checks that scale-to and scale-by actions, given one factor for both axes or one per axis, move
 * a node's x and y scale linearly over a 2 s run. Copies must behave the same and keep their
 * class. Scale-by's reverse divides by its factors, while scale-to's reverse fails an assertion.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "libs/nimbrel2d/CCActionScale.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;
using Scales = std::vector<std::pair<float, float>>;

class ScaleActionTest : public ActionTestBase {
protected:
    /// The scales (x, y) at t 0, 0.5 and 1 of a 2 s action run from the given scales.
    Scales scales(CCAction* action, std::pair<float, float> start) {
        // Both axes are reset before each run because all cases and copies share the node.
        node->setScaleX(start.first);
        node->setScaleY(start.second);
        return runSampling(action, [this] { return std::pair{node->scaleX(), node->scaleY()}; });
    }
};

TEST_F(ScaleActionTest, ScalesAndCopies) {
    struct Case {
        const char* name;
        std::pair<float, float> start;
        std::function<CCActionInterval*()> make;
        Scales expected;
    };
    // Scale-by multiplies the start. From (1, 2) by (2, 3) it ends at (2, 6), with the midpoint
    // (1.5, 4) halfway along each axis. The reversed case divides (3, 6) by the same factors,
    // ending at (1.5, 2).
    const Case cases[] = {
        {"to, both axes",
         {1.5f, 1.5f},
         [] { return CCScaleTo::actionWithDuration(2, 3); },
         {{1.5f, 1.5f}, {2.25f, 2.25f}, {3, 3}}},
        {"to, each axis",
         {1, 1},
         [] { return CCScaleTo::actionWithDuration(2, 2, 0.5f); },
         {{1, 1}, {1.5f, 0.75f}, {2, 0.5f}}},
        {"by, both axes",
         {1.5f, 1.5f},
         [] { return CCScaleBy::actionWithDuration(2, 2); },
         {{1.5f, 1.5f}, {2.25f, 2.25f}, {3, 3}}},
        {"by, each axis",
         {1, 2},
         [] { return CCScaleBy::actionWithDuration(2, 2, 3); },
         {{1, 2}, {1.5f, 4}, {2, 6}}},
        {"by, reversed",
         {3, 6},
         [] { return CCScaleBy::actionWithDuration(2, 2, 3)->reverse(); },
         {{3, 6}, {2.25f, 4}, {1.5f, 2}}},
    };
    for (const Case& c : cases) {
        CCActionInterval* action = c.make();
        EXPECT_EQ(c.expected, scales(action, c.start)) << c.name;
        auto copy = Ref<CCActionInterval>::adopt(action->copy());
        // The copy keeps the concrete class, so a scale-by copy does not become a scale-to.
        EXPECT_EQ(action->className(), copy->className()) << c.name;
        EXPECT_EQ(c.expected, scales(copy, c.start)) << c.name << " copy";
    }
    EXPECT_ASSERTION(CCScaleTo::actionWithDuration(1, 5)->reverse(),
                     "CCIntervalAction: reverse not implemented.");
}

TEST_F(ScaleActionTest, ScaleByAndItsReverseComeBack) {
    // The same action object is run, then its reverse is built from it and run from the scale it
    // reached.
    CCScaleBy* twice = CCScaleBy::actionWithDuration(1, 2);
    EXPECT_EQ(3, scales(twice, {1.5f, 1.5f}).back().first);
    EXPECT_EQ(1.5f, scales(twice->reverse(), {3, 3}).back().first);
}

}  // namespace
}  // namespace nimbrel2d::test
