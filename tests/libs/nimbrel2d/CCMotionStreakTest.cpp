// A motion streak moved through the director's frames on the manual clock: the points its ribbon
// gets, in world space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCMotionStreak.h"
#include "tests/libs/nimbrel2d/DirectorFixture.h"
#include "tests/libs/nimbrel2d/TextureFiles.h"
#include "tests/support/TempFolder.h"

namespace nimbrel2d {
namespace {

class MotionStreakTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        open();
        image_ = folder_.write("streak.png", testing_support::pngFile(
                                                 4, 4,
                                                 [](unsigned, unsigned) {
                                                     return testing_support::Colour{255, 255, 255, 255};
                                                 },
                                                 true));
    }
    testsupport::TempFolder folder_;
    std::string image_;
};

TEST_F(MotionStreakTest, MovingThreePointsAFrameWithAMinimumOfFiveAddsAPointEveryOtherFrame) {
    RecordingScene* stage = scene("stage");
    CCNode* holder = CCNode::node();
    holder->setPosition({7, 5});
    stage->addChild(holder);
    CCMotionStreak* streak = CCMotionStreak::streakWithFade(2, 5, image_, 4, 16, {255, 255, 255, 255});
    holder->addChild(streak);
    // The scene's update comes first in each frame's tick: it moves the streak.
    stage->onUpdate = [&](ccTime) { streak->setPosition({streak->position().x + 3, 0}); };
    director()->runWithScene(stage);

    std::vector<unsigned> pairs;
    for (int frame = 0; frame < 24; ++frame) {
        runFrames(1);
        pairs.push_back(streak->ribbon()->segments().front()->end);
    }
    // Moves of 3 add a point at every second: the first only starts the band, the second makes two
    // pairs, each later one a pair.
    std::vector<std::size_t> added;
    for (std::size_t i = 1; i < pairs.size(); ++i)
        if (pairs[i] != pairs[i - 1]) added.push_back(i);
    ASSERT_GE(added.size(), 10u) << testing::PrintToString(pairs);
    for (std::size_t i = 1; i < added.size(); ++i)
        EXPECT_EQ(added[i - 1] + 2, added[i]) << testing::PrintToString(pairs);
    EXPECT_EQ(pairs.back(), added.size() + 1) << "one pair a point, and one more for the start";

    const CGPoint world = streak->convertToWorldSpace(CGPointZero);
    EXPECT_EQ(CGPointMake(-world.x, -world.y), streak->ribbon()->position())
        << "the ribbon draws in world space";
    const CCRibbonSegment& segment = *streak->ribbon()->segments().front();
    const float newestX =
        (segment.verts[(segment.end - 1) * 6] + segment.verts[(segment.end - 1) * 6 + 3]) / 2;
    EXPECT_NEAR(world.x, newestX, 3.01f) << "the last point lies where the streak was, in the world";
}

}  // namespace
}  // namespace nimbrel2d
