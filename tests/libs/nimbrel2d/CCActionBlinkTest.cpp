#include <gtest/gtest.h>

#include <vector>

#include "libs/nimbrel2d/CCActionBlink.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

class BlinkActionTest : public ActionTestBase {
protected:
    std::vector<bool> visibility(CCAction* action, std::initializer_list<ccTime> steps) {
        node->setVisible(true);
        return runSampling(
            action, [this] { return node->visible(); }, steps);
    }
};

TEST_F(BlinkActionTest, HiddenInTheFirstHalfOfEachSliceAndTheLastStepChangesNothing) {
    // 3 blinks over 3 s, at t 0, 0.1, 0.25, 0.7333 and the end: the end keeps the step before it.
    const std::initializer_list<ccTime> steps{0, 0.3f, 0.45f, 1.45f, 0.8f};
    const std::vector<bool> expected{false, false, true, false, false};
    CCBlink* blink = CCBlink::actionWithDuration(3, 3);
    EXPECT_EQ(expected, visibility(blink, steps));
    EXPECT_EQ(0u, node->numberOfRunningActions());

    auto copy = Ref<CCBlink>::adopt(blink->copy());
    EXPECT_EQ(expected, visibility(copy, steps));
    CCBlink* reverse = blink->reverse();
    EXPECT_EQ(3, reverse->duration());
    EXPECT_EQ(expected, visibility(reverse, steps));

    // Ended in a shown slice: it stays shown.
    EXPECT_EQ((std::vector<bool>{false, true, true}),
              visibility(CCBlink::actionWithDuration(2, 1), {0, 1.5f, 0.5f}));
}

}  // namespace
}  // namespace nimbrel2d::test
