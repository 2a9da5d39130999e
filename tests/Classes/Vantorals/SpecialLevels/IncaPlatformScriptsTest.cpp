/*
 * Tests the Inca and Vikings moving-platform scripts on single-platform levels and on IncaLevel7's
 * two logs with amphorae. Each test loads a level into the ScriptTest fixture and steps physics
 * frame by frame. It checks where a platform turns, how long it rests and its speed, spin and
 * offset on return. The last test removes each listed name in turn through the fixture's reporting
 * check.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/SpecialLevels/IncaPlatformScripts.h"
#include "tests/Classes/ScriptFixture.h"

using namespace vantorals;
using test::ScriptLevel;

namespace {

// An 80x20 box of density 1, kinematic unless another body type is given.
std::string platformAt(const std::string& name, int x, int y, const std::string& type = "kinematic") {
    return "<body name=\"" + name + "\" type=\"" + type + "\" shapeForm=\"Box\" x=\"" + std::to_string(x) +
           "\" y=\"" + std::to_string(y) + "\" width=\"80\" height=\"20\" density=\"1\"/>";
}

ScriptLevel onePlatform(const std::string& stem, int x, int y, const std::string& type = "kinematic") {
    // The scripts look up their platform by the name movingPlatform1, and the level carries the
    // resting ball as its extra elements.
    return {stem, {{"movingPlatform1", platformAt("movingPlatform1", x, y, type)}}, test::kRestingBall};
}

// Two logs with an amphora standing on each.
const ScriptLevel kInca7{"IncaLevel7",
                         {{"movingPlatform1", platformAt("movingPlatform1", 330, 200)},
                          {"movingPlatform2", platformAt("movingPlatform2", 630, 200)},
                          {"amphora1", platformAt("amphora1", 330, 240)},
                          {"amphora2", platformAt("amphora2", 650, 240)}},
                         test::kRestingBall};

class IncaPlatformScriptsTest : public test::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        addDistinctFrame("Snowflake.png");  // it snows in every Vikings level
    }
};

TEST_F(IncaPlatformScriptsTest, PlatformsShuttleToTheirEdgesRestAndComeBackAtTheirSpeed) {
    struct Case {
        ScriptLevel level;
        bool vertical;
        float startVelocity;
        // restFrames is the count of steps spent still at the edge before moving again. rolls
        // means the script also spins the platform in proportion to its speed.
        float edge;  // level-file units, the one it goes to first
        int restFrames;
        bool rolls;
    };
    const Case cases[] = {
        {onePlatform("VikingsLevel11", 480, 300), false, 2, 611.05f, 71, false},
        {onePlatform("IncaLevel8", 480, 300), true, -1.8f, 213.1f, 71, false},
        {onePlatform("IncaLevel9", 600, 300), false, 1.7f, 753.3f, 91, true},
        {onePlatform("IncaLevel12", 480, 300), false, -2.4f, 315.55f, 81, false},
        // Dynamic in the level file, it is driven without gravity.
        {onePlatform("IncaLevel18", 400, 300, "dynamic"), false, -1.8f, 241.4f, 81, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.stem);
        load(c.level);
        ASSERT_TRUE(level_->specialLevel());
        b2Body* platform = body("movingPlatform1");
        auto along = [&](b2Vec2 v) { return c.vertical ? v.y : v.x; };
        auto across = [&](b2Vec2 v) { return c.vertical ? v.x : v.y; };
        const float crossing = across(platform->GetPosition());
        // Every case, IncaLevel18's dynamic body included, must end up kinematic.
        EXPECT_EQ(platform->GetType(), b2_kinematicBody);
        EXPECT_EQ(along(platform->GetLinearVelocity()), c.startVelocity);

        step(1);
        // A rolling platform spins at -1.5 times its x velocity, e.g. IncaLevel9 at 1.7 spins at
        // -2.55 rad/s.
        EXPECT_EQ(platform->GetAngularVelocity(), c.rolls ? -1.5f * platform->GetLinearVelocity().x : 0);
        int frames = 0;
        while (platform->GetLinearVelocity() != b2Vec2_zero && ++frames < 1000) step(1);
        // Level units halve to points and points divide by 32 into metres, so IncaLevel8's 213.1
        // becomes 106.55 points, about 3.33 m.
        const float at = along(platform->GetPosition()), edge = c.edge * 0.5f / 32;
        // The platform may pass its edge by at most one step of travel, plus 1e-4 m of slack,
        // before it is stopped.
        const float oneStep = std::abs(c.startVelocity) * test::kStepTime + 1e-4f;
        if (c.startVelocity < 0) {
            EXPECT_LT(at, edge);
            EXPECT_GT(at, edge - oneStep);
        } else {
            EXPECT_GT(at, edge);
            EXPECT_LT(at, edge + oneStep);
        }
        EXPECT_EQ(platform->GetAngularVelocity(), 0);

        int resting = 0;
        // Counts steps until the along-axis position changes, capped at 400.
        for (; resting < 400; ++resting) {
            step(1);
            if (along(platform->GetPosition()) != at) break;
        }
        EXPECT_EQ(resting, c.restFrames);
        // The platform comes back at the same speed in the opposite direction, without drifting
        // across its path.
        EXPECT_EQ(along(platform->GetLinearVelocity()), -c.startVelocity);
        EXPECT_EQ(across(platform->GetPosition()), crossing);
        EXPECT_EQ(platform->GetAngularVelocity(), c.rolls ? 1.5f * c.startVelocity : 0);
    }
}

TEST_F(IncaPlatformScriptsTest, Inca7AmphorasRideTheirLogsThereAndBack) {
    load(kInca7);
    struct Rider {
        b2Body* platform;
        b2Body* amphora;
        float offset = 0;
        float least = 0, most = 0;
    };
    Rider riders[] = {{body("movingPlatform1"), body("amphora1")},
                      {body("movingPlatform2"), body("amphora2")}};
    for (Rider& rider : riders) {
        // Both amphorae start with the logs' speed, moving left at 1.7.
        EXPECT_EQ(rider.amphora->GetLinearVelocity(), b2Vec2(-1.7f, 0));
        rider.offset = rider.amphora->GetPosition().x - rider.platform->GetPosition().x;
        rider.least = rider.most = rider.platform->GetPosition().x;
    }
    for (int frame = 0; frame < 700; ++frame) {
        step(1);
        for (Rider& rider : riders) {
            // In every frame each amphora must share its log's velocity and keep its starting
            // offset within 1e-4 m.
            ASSERT_EQ(rider.amphora->GetLinearVelocity(), rider.platform->GetLinearVelocity()) << frame;
            ASSERT_NEAR(rider.amphora->GetPosition().x - rider.platform->GetPosition().x, rider.offset, 1e-4)
                << frame;
            rider.least = std::min(rider.least, rider.platform->GetPosition().x);
            rider.most = std::max(rider.most, rider.platform->GetPosition().x);
        }
    }
    // Each log went to both of its edges meanwhile, rolling.
    EXPECT_NEAR(riders[0].least, 179.55f * 0.5f / 32, 2 * 1.7f * test::kStepTime);
    EXPECT_NEAR(riders[0].most, 480.25f * 0.5f / 32, 2 * 1.7f * test::kStepTime);
    EXPECT_NEAR(riders[1].least, 480.25f * 0.5f / 32, 2 * 1.7f * test::kStepTime);
    EXPECT_NEAR(riders[1].most, 780.95f * 0.5f / 32, 2 * 1.7f * test::kStepTime);
}

TEST_F(IncaPlatformScriptsTest, EachPlatformScriptPlaysOnWithAnyOfItsNamesMissing) {
    for (const ScriptLevel& level :
         {onePlatform("VikingsLevel11", 480, 300), onePlatform("IncaLevel8", 480, 300),
          onePlatform("IncaLevel9", 600, 300), onePlatform("IncaLevel12", 480, 300),
          onePlatform("IncaLevel18", 400, 300, "dynamic"), kInca7}) {
        // Runs the fixture's missing-name check with its default arguments, with no callback to
        // drive the script further.
        expectEachNameMissingIsReported(level);
    }
}

}  // namespace
