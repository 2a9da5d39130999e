// Bonus levels as the game plays them on the tablet: built by the real loader and level host from a
// level file the test writes beside the build's art, run by the director on the manual clock, and
// pressed by clicks of the window that reach the buttons through the touch dispatcher.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/BodyInfo.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameLevelHost.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/SpecialLevels/TouchButton.h"
#include "Classes/Vantorals/oMacros.h"
#include "Classes/orvik32/utils/oBox2dUtilities.h"
#include "libs/nimbrel2d/CCParticleSystem.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/FileLocations.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/Classes/PanelFixture.h"
#include "tests/Classes/RecordingSocialService.h"
#include "tests/Classes/Vantorals/SpecialLevels/BonusLevels.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempFolder.h"

using namespace vantorals;

namespace {

class BonusTouchTest : public test::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        GameLevel::setHost(&gameHost_);
        GameMechanics::setSocialService(&social_);
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::bundleFolder())) {
            if (entry.path().filename() != "Levels.xml")
                std::filesystem::create_symlink(entry.path(), bundle_.path() / entry.path().filename());
        }
        platform::FileLocations::setBundlePath(bundle_.path().string());
    }
    void TearDown() override {
        director()->resume();
        PanelTest::TearDown();
        GameMechanics::setSocialService(nullptr);
    }

    /// Selects the bonus level of the stem from a level file holding only it, and runs it.
    GameLevel* play(const test::ScriptLevel& level) {
        std::string elements = level.otherElements;
        for (const test::ScriptName& name : level.names) elements += name.xml + "\n";
        bundle_.writeText("Levels.xml", "<levels>\n<level name=\"" + level.stem + "\">\n" + elements +
                                            "</level>\n</levels>\n");
        for (int position = 1; position <= 10; ++position) {
            if (GameMechanics::getParsedLevelName("Bonus", position) == level.stem) {
                // Held by the director alone, the level goes with it while its host is still there.
                platform::AutoreleasePool pool;
                level_ = startLevel("Bonus", position);
                return level_;
            }
        }
        ADD_FAILURE() << "no bonus level " << level.stem;
        return nullptr;
    }

    std::vector<TouchButton*> buttons() const { return test::childrenOf<TouchButton>(level_); }

    /// A click in the middle of the button, where the screen shows it.
    void press(TouchButton* button) { tap(button->convertToWorldSpace({0, 0})); }

    b2Body* body(const std::string& name) const {
        return oBox2dUtilities::getBodyByName(name, level_->world());
    }

    test::ScopedIdiom tablet_{platform::UserInterfaceIdiom::Pad};
    GameLevelHost gameHost_;
    test::RecordingSocialService social_;
    testsupport::TempFolder bundle_;
    GameLevel* level_ = nullptr;
};

TEST_F(BonusTouchTest, AButtonIsPressedWhereTheTabletLayoutPutItAndAPressMidMoveTurnsThePlatformBack) {
    ASSERT_TRUE(play(test::bonusLevel("BonusLevel2", 1, {"touchButtonPos1"})));
    ASSERT_EQ(buttons().size(), 1u);
    TouchButton* button = buttons()[0];
    // The marker lies at (320, 64) points of the level as authored for the small screen.
    EXPECT_EQ(button->position(), oMacros::m_ccp_SCALE_POS_POINT({320, 64}));
    b2Body* platform = body("platform1");
    const b2Vec2 start = platform->GetPosition();

    tap(level_->convertToWorldSpace({320, 64}));  // where the small screen's layout would have it
    EXPECT_EQ(platform->GetLinearVelocity(), b2Vec2_zero);

    press(button);
    EXPECT_EQ(platform->GetLinearVelocity(), b2Vec2(-3, 0));
    runFrames(10);
    EXPECT_LT(platform->GetPosition().x, start.x);
    press(button);
    EXPECT_EQ(platform->GetLinearVelocity(), b2Vec2(3, 0));
    runFrames(60);
    EXPECT_EQ(platform->GetPosition(), start);
    EXPECT_EQ(platform->GetLinearVelocity(), b2Vec2_zero);
}

TEST_F(BonusTouchTest, EachBonusLevel8ButtonMovesTwoPlatforms) {
    ASSERT_TRUE(play(test::bonusLevel("BonusLevel8", 4, {"touchButtonPos1", "touchButtonPos2"})));
    ASSERT_EQ(buttons().size(), 2u);
    auto moving = [&] {
        std::vector<std::string> names;
        for (const char* name : {"platform1", "platform2", "platform3", "platform4"}) {
            if (body(name)->GetLinearVelocity() != b2Vec2_zero) names.push_back(name);
        }
        return names;
    };
    press(buttons()[0]);
    EXPECT_EQ(moving(), (std::vector<std::string>{"platform2", "platform4"}));
    runFrames(60);
    EXPECT_TRUE(moving().empty());
    press(buttons()[1]);
    EXPECT_EQ(moving(), (std::vector<std::string>{"platform1", "platform3"}));
}

TEST_F(BonusTouchTest, APressWhileTheGameIsPausedDoesNothing) {
    ASSERT_TRUE(play(test::bonusLevel("BonusLevel6", 1, {"touchButtonPos1"})));
    ASSERT_EQ(buttons().size(), 1u);
    b2Body* platform = body("platform1");
    const b2Vec2 start = platform->GetPosition();
    director()->pause();
    press(buttons()[0]);
    runFor(0.5);
    director()->resume();
    runFrames(10);
    EXPECT_EQ(platform->GetPosition(), start);
    EXPECT_EQ(platform->GetLinearVelocity(), b2Vec2_zero);
    press(buttons()[0]);
    EXPECT_EQ(platform->GetLinearVelocity(), b2Vec2(6, 0));
}

TEST_F(BonusTouchTest, TheBonusLevel5RocketFiresOnceAndPushesOnlyTheBallsOnTheFireworksDetector) {
    ASSERT_TRUE(play(test::candleLevel("")));
    nimbrel2d::CCSprite* rocket = nullptr;
    for (nimbrel2d::CCSprite* sprite : test::childrenOf<nimbrel2d::CCSprite>(level_)) {
        if (sprite->zOrder() == 24) rocket = sprite;
    }
    std::vector<b2Body*> balls;
    for (b2Body* b = level_->world()->GetBodyList(); b; b = b->GetNext()) {
        if (BodyInfo::of(b)->bodyType == "vantoral") balls.push_back(b);
    }
    ASSERT_TRUE(rocket);
    ASSERT_EQ(balls.size(), 3u);
    std::sort(balls.begin(), balls.end(),
              [](b2Body* a, b2Body* b) { return a->GetPosition().x < b->GetPosition().x; });
    b2Body* const away = balls[0];   // on a floor of its own, far left
    b2Body* const left = balls[1];   // on the detector, left of its middle
    b2Body* const right = balls[2];  // on the detector, right of it

    // The fuse burns 0.76 s, the rocket rises 0.4 s and bursts in 0.15 s.
    int frames = 0;
    while (rocket->visible() && frames < 300) {
        runFrames(1);
        ++frames;
    }
    ASSERT_FALSE(rocket->visible());
    EXPECT_GT(frames, 60);
    EXPECT_EQ(social_.achievements(), std::vector<std::string>{"Fireworks Launcher"});
    EXPECT_LT(left->GetLinearVelocity().x, -0.5f);
    EXPECT_GT(right->GetLinearVelocity().x, 0.5f);
    EXPECT_NEAR(away->GetLinearVelocity().x, 0, 1e-3f);

    // The candle stays on its detector: nothing starts again.
    runFor(3);
    EXPECT_EQ(social_.achievements(), std::vector<std::string>{"Fireworks Launcher"});
    EXPECT_EQ(test::childrenOf<nimbrel2d::CCParticleSystem>(level_).size(), 1u);
}

TEST_F(BonusTouchTest, TheBonusLevel5FuseWaitsForABallOnTheRocketsShelf) {
    // The candle comes down on its fuse while the shelf is empty: the rocket stays until a ball is on it.
    ASSERT_TRUE(play(test::candleLevel("")));
    std::vector<b2Body*> balls;
    for (b2Body* b = level_->world()->GetBodyList(); b; b = b->GetNext()) {
        if (BodyInfo::of(b)->bodyType == "vantoral") balls.push_back(b);
    }
    ASSERT_EQ(balls.size(), 3u);
    const std::vector<b2Vec2> shelf = {balls[0]->GetPosition(), balls[1]->GetPosition(),
                                       balls[2]->GetPosition()};
    for (std::size_t n = 0; n < balls.size(); ++n) {
        balls[n]->SetTransform({(60 + 40 * float(n)) / PhysicsScale::kLevelUnitsPerMetre, 0.6f}, 0);
    }
    runFor(3);
    EXPECT_TRUE(social_.achievements().empty()) << "the rocket fired at an empty shelf";

    for (std::size_t n = 0; n < balls.size(); ++n) balls[n]->SetTransform(shelf[n], 0);
    runFor(3);
    EXPECT_EQ(social_.achievements(), std::vector<std::string>{"Fireworks Launcher"});
}

}  // namespace
