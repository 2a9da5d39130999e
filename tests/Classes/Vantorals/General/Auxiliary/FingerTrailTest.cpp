/*
 * Checks FingerTrail both as a list of points and as drawn pixels. A finger move adds points about
 * two apart, with a radius set by the device, and one frame's update keeps at most sixty of them.
 * On screen each point fades over three frames before it is dropped.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Vantorals/General/Auxiliary/FingerTrail.h"
#include "libs/nimbrel2d/CCScene.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/Classes/ShellFixture.h"
#include "tests/support/GLFixture.h"

using namespace vantorals;
using platform::UserInterfaceIdiom;

namespace {

TEST(FingerTrail, AMoveLeavesAPointEveryTwoPointsAndAtMostSixtySurviveAFrame) {
    const struct {
        UserInterfaceIdiom idiom;
        platform::CGPoint from, to;
        std::size_t added, afterOneFrame;
        float radius;
    } moves[] = {
        {UserInterfaceIdiom::Phone, {100, 100}, {300, 100}, 102, 60, 3},
        {UserInterfaceIdiom::Pad, {100, 100}, {100, 300}, 102, 60, 6},
        {UserInterfaceIdiom::Pad, {50, 50}, {50, 50}, 2, 2, 6},
        {UserInterfaceIdiom::Phone, {0, 0}, {3, 4}, 4, 4, 3},
    };
    for (const auto& move : moves) {
        test::ScopedIdiom idiom(move.idiom);
        platform::Ref<FingerTrail> trail = FingerTrail::node();
        trail->showTrailFromPoint(move.from, move.to);
        ASSERT_EQ(move.added, trail->points().size());
        if (move.added > 2) {
            // The point at index 3 lies 4 points from the start, two spacings of 2 along the move.
            const TrailPoint& second = trail->points()[3];  // the second one along the way
            EXPECT_NEAR(4, std::hypot(second.x - move.from.x, second.y - move.from.y), 1e-3);
        }
        // One update of a frame trims the longer trails down to sixty points.
        trail->update(1.0f / 60);
        ASSERT_EQ(move.afterOneFrame, trail->points().size());
        EXPECT_FLOAT_EQ(move.radius, trail->points().back().radius);
    }
}

/// The trail drawn by the director over black: the brightest pixel near a point fades frame by frame.
class FingerTrailDrawTest : public test::ShellTest {};

TEST_F(FingerTrailDrawTest, APointFadesOverThreeFramesThenIsGone) {
    nimbrel2d::CCScene* scene = nimbrel2d::CCScene::node();
    FingerTrail* trail = FingerTrail::node();
    scene->addChild(trail);
    director()->runWithScene(scene);
    // One frame is run first, so the scene is running before the trail is shown.
    runFrames(1);
    trail->showTrailFromPoint({300, 300}, {301, 300});
    std::vector<int> brightness;
    for (int frame = 0; frame < 4; ++frame) {
        drawFrame();
        // The window is captured at 1024 × 768 each frame, right after that frame is drawn.
        const testsupport::Pixels shown(1024, 768, window->captureContents());
        int brightest = 0;
        // The box spans x from 285 to 316, so it covers both ends of the move from (300, 300) to
        // (301, 300) with room for their radius.
        for (int y = 285; y <= 315; ++y) {
            for (int x = 285; x <= 316; ++x) brightest = std::max(brightest, int(shown.atGL(x, y).g));
        }
        brightness.push_back(brightest);
    }
    ASSERT_EQ(4u, brightness.size());
    EXPECT_GT(brightness[0], brightness[1]);
    EXPECT_GT(brightness[1], brightness[2]);
    EXPECT_GT(brightness[2], 0);
    // By the fourth frame nothing is drawn, and the trail has dropped all its points.
    EXPECT_EQ(0, brightness[3]);
    EXPECT_TRUE(trail->points().empty());
}

}  // namespace
