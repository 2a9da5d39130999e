#include <gtest/gtest.h>

#include <vector>

#include "Classes/Vantorals/Animations/FrameAnimations.h"
#include "Classes/Vantorals/Animations/Oar.h"
#include "tests/Classes/AmbienceFixture.h"

using namespace vantorals;
using test::playsAs;
using test::runsOf;

namespace {

using DecorationsTest = test::AmbienceTest;

TEST_F(DecorationsTest, OarStoppedMidStrokeFinishesItThenSwingsBackToRest) {
    addFrames("Oar%d.png", 21);
    Oar* oar = Oar::node();
    scene_->addChild(oar);
    EXPECT_EQ(shownNumber(oar->sprite()), 1);
    EXPECT_EQ(record(oar->sprite(), 10), std::vector<int>(10, 1));  // nothing moves before the start

    oar->showStartMoving();
    std::vector<int> shown = record(oar->sprite(), 108);  // 1.8 s: into the second stroke
    oar->stopOar();
    const std::vector<int> rest = record(oar->sprite(), 120);
    shown.insert(shown.end(), rest.begin(), rest.end());

    std::vector<test::Run> expected =
        runsOf(FrameAnimations::numbers({{1, 3}, {4, 21}, {4, 21}, {4, 1}}), 0.06f);
    expected.back().frames += 1000;  // and it rests on frame 1
    EXPECT_TRUE(playsAs(runsOf(shown), expected));
    EXPECT_EQ(oar->sprite()->numberOfRunningActions(), 0u);

    // Started again, it rows again.
    oar->showStartMoving();
    EXPECT_TRUE(playsAs(runsOf(record(oar->sprite(), 60)),
                        runsOf(FrameAnimations::numbers({{1, 3}, {4, 21}}), 0.06f)));
}

}  // namespace
