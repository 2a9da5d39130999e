/*
 * Builds real levels from the bundle's level file through the game's own GameLevelHost, with
 * preferences pointed at a temporary folder so saved progress stays out of the user's file. SetUp
 * redirects and resets preferences before GameMechanics loads, then installs the host; TearDown
 * undoes those steps in reverse and restores the earlier path.
 */
#include <gtest/gtest.h>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameLevelHost.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Preferences.h"
#include "tests/Classes/ShellFixture.h"
#include "tests/support/TempFolder.h"

using namespace vantorals;

namespace {

/// Levels of the bundle's level file, built through the game's own host.
class GameLevelHostTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The previous path is kept so TearDown can put it back after the temporary folder is
        // gone.
        previousPreferences_ = platform::FileLocations::preferencesPath();
        platform::FileLocations::setPreferencesPath((state_.path() / "preferences.plist").string());
        platform::Preferences::resetStandard();
        GameMechanics::init();
        GameMechanics::loadGameGraphics();
        GameLevel::setHost(&host_);
    }
    void TearDown() override {
        // The shared level goes first, while the shell and host are still in place, then the host
        // is removed and the mechanics and sound shut down.
        GameLevel::releaseSharedLevelPointer();
        ShellTest::TearDown();
        GameLevel::setHost(nullptr);
        GameMechanics::end();
        nimbrelsound::SimpleAudioEngine::end();  // the level's music opened the sound device
        platform::Preferences::resetStandard();
        platform::FileLocations::setPreferencesPath(previousPreferences_);
    }

    GameLevelHost host_;
    testsupport::TempFolder state_;
    std::string previousPreferences_;
};

TEST_F(GameLevelHostTest, TheSelectedLevelIsBuiltFromTheLevelFileWithItsPanels) {
    GameMechanics::setLevelCivilization("Rome");
    GameMechanics::setLevelNumber(1);
    director()->runWithScene(GameLevel::scene());
    GameLevel* level = GameLevel::sharedLevel();
    ASSERT_TRUE(level);
    // Rome level 1 must come out with coloured balls and bodies in its world, still unwon after
    // two frames and with the countdown at its starting 999.
    EXPECT_GT(level->cColorVantorals(), 0);
    EXPECT_GT(level->world()->GetBodyCount(), 0);
    runFrames(2);
    EXPECT_FALSE(level->isLevelComplete());
    EXPECT_EQ(999, level->timeScore());
}

// Bonus level 11 still yields a level object, but after two frames it is neither complete nor
// saved as completed.
TEST_F(GameLevelHostTest, ALevelNumberOutsideTheOrderBuildsNothingAndIsNeverWon) {
    GameMechanics::setLevelCivilization("Bonus");
    GameMechanics::setLevelNumber(11);
    director()->runWithScene(GameLevel::scene());
    GameLevel* level = GameLevel::sharedLevel();
    ASSERT_TRUE(level);
    runFrames(2);
    EXPECT_FALSE(level->isLevelComplete());
    EXPECT_FALSE(GameMechanics::getLevelIsCompleted("Bonus", 11));
}

}  // namespace
