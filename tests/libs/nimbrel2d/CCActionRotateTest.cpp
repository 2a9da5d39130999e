/*
 * Checks that rotate-to and rotate-by actions, and copies of them, move a node's rotation along
 * the expected path, sampled at the start, middle and end of a 2 s run. Rotate-to turns the short
 * way round, and its reverse fails an assertion.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "libs/nimbrel2d/CCActionRotate.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

class RotateActionTest : public ActionTestBase {
protected:
    /// The rotations at t 0, 0.5 and 1 of a 2 s action run from `start`.
    std::vector<float> rotations(CCAction* action, float start) {
        // The start is set before every run because all cases and their copies share one node.
        node->setRotation(start);
        return runSampling(action, [this] { return node->rotation(); });
    }
};

TEST_F(RotateActionTest, TurnsAndCopies) {
    struct Case {
        const char* name;
        float start;
        std::function<CCActionInterval*()> make;
        std::vector<float> expected;
    };
    // Rotate-to turns by the difference taken the short way. From 190 to 0 the difference of -190
    // becomes +170, giving 190, 275, 360. From 10 to 200 the difference of 190 becomes -170,
    // giving 10, -75, -160. From -350 to 10 the difference of 360 comes to no turn at all.
    const Case cases[] = {
        {"to, across 0", 350, [] { return CCRotateTo::actionWithDuration(2, 10); }, {350, 360, 370}},
        {"to, the short way up", 190, [] { return CCRotateTo::actionWithDuration(2, 0); }, {190, 275, 360}},
        {"to, a whole turn away",
         -350,
         [] { return CCRotateTo::actionWithDuration(2, 10); },
         {-350, -350, -350}},
        // The start is reduced into one turn at the first update.
        {"to, from two turns", 730, [] { return CCRotateTo::actionWithDuration(2, 20); }, {10, 15, 20}},
        {"to, the short way down",
         10,
         [] { return CCRotateTo::actionWithDuration(2, 200); },
         {10, -75, -160}},
        {"by", 30, [] { return CCRotateBy::actionWithDuration(2, 90); }, {30, 75, 120}},
        {"by, reversed", 30, [] { return CCRotateBy::actionWithDuration(2, 90)->reverse(); }, {30, -15, -60}},
    };
    for (const Case& c : cases) {
        CCActionInterval* action = c.make();
        EXPECT_EQ(c.expected, rotations(action, c.start)) << c.name;
        // The copy is run from the same start and must trace the same path.
        auto copy = Ref<CCActionInterval>::adopt(action->copy());
        EXPECT_EQ(c.expected, rotations(copy, c.start)) << c.name << " copy";
    }
    EXPECT_ASSERTION(CCRotateTo::actionWithDuration(1, 5)->reverse(),
                     "CCIntervalAction: reverse not implemented.");
}

}  // namespace
}  // namespace nimbrel2d::test
