// Every shipped level can be won from its start with all its diamonds: each civilization's recorded
// solutions are played through the game's own level host, loader, director and touch handling, the
// way a player would.
#include <gtest/gtest.h>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "Classes/Vantorals/SpecialLevels/TouchButton.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/Classes/Vantorals/Levels/LevelSolution.h"
#include "tests/Classes/Vantorals/SpecialLevels/BonusLevels.h"
#include "tools/levelcheck/LevelChecker.h"
#include "tools/levelcheck/LevelControls.h"

namespace vantorals::levelcheck {

void PrintTo(const LevelSolution& solution, std::ostream* out) {
    *out << solution.civilization << " level " << solution.position;
}

}  // namespace vantorals::levelcheck

namespace vantorals::test {

std::string solutionName(const testing::TestParamInfo<LevelSolution>& info) {
    return info.param.civilization + std::to_string(info.param.position);
}

void LevelSolutionTest::SetUp() {
    // The fixture loads the civilization's own sheets, as the loading screen gives a level.
    GameMechanics::setLevelCivilization(GetParam().civilization);
    PanelTest::SetUp();
    GameLevel::setHost(&gameHost_);
    GameMechanics::setSocialService(&social_);
}

void LevelSolutionTest::TearDown() {
    director()->resume();
    PanelTest::TearDown();
    GameMechanics::setSocialService(nullptr);
}

GameLevel* LevelSolutionTest::play(const std::string& civilization, int position) {
    civilization_ = civilization;
    position_ = position;
    // Held by the director alone, the level goes with it while its host is still there.
    platform::AutoreleasePool pool;
    return startLevel(civilization, position);
}

platform::CGPoint LevelSolutionTest::onScreen(platform::CGPoint levelPoint) const {
    const float scale = PhysicsScale::spritePointsPerMetre() / PhysicsScale::kLevelUnitsPerMetre;
    return level()->convertToWorldSpace({levelPoint.x * scale, levelPoint.y * scale});
}

void LevelSolutionTest::perform(const LevelMove& move) {
    switch (move.kind) {
        case LevelMove::Kind::Cut:
            swipe(onScreen(move.from), onScreen(move.to));
            runFrames(1);
            break;
        case LevelMove::Kind::Wait:
            runFor(move.seconds);
            break;
        case LevelMove::Kind::PressButton: {
            const std::vector<TouchButton*> buttons = childrenOf<TouchButton>(level());
            ASSERT_LT(move.button, int(buttons.size())) << "the level has no button " << move.button;
            tap(buttons[move.button]->convertToWorldSpace({0, 0}));
            runFrames(1);
            break;
        }
    }
}

bool LevelSolutionTest::wonWithin(double seconds) {
    for (double run = 0; run < seconds; run += 0.25) {
        if (GameMechanics::getLevelIsCompleted(civilization_, position_)) return true;
        runFor(0.25);
    }
    return GameMechanics::getLevelIsCompleted(civilization_, position_);
}

TEST_P(LevelSolutionTest, IsWonFromTheStartWithEveryDiamondAndNotWithoutAMove) {
    const LevelSolution& solution = GetParam();
    // Left alone, the level is not won: its balls hang until the player cuts.
    ASSERT_TRUE(play(solution.civilization, solution.position));
    EXPECT_FALSE(wonWithin(levelcheck::LevelChecker::kQuietSeconds)) << "won without a move";

    GameLevel* level = play(solution.civilization, solution.position);
    ASSERT_TRUE(level);
    const int diamonds = levelcheck::LevelControls(*level).diamonds();
    for (const LevelMove& move : solution.moves) perform(move);
    ASSERT_TRUE(wonWithin(20));
    EXPECT_EQ(diamonds, GameLevel::sharedLevel()->diamondsCollected()) << "diamonds left behind";
}

INSTANTIATE_TEST_SUITE_P(Rome, LevelSolutionTest, testing::ValuesIn(levelcheck::romeSolutions()),
                         solutionName);
INSTANTIATE_TEST_SUITE_P(Vikings, LevelSolutionTest, testing::ValuesIn(levelcheck::vikingsSolutions()),
                         solutionName);
INSTANTIATE_TEST_SUITE_P(Inca, LevelSolutionTest, testing::ValuesIn(levelcheck::incaSolutions()),
                         solutionName);
INSTANTIATE_TEST_SUITE_P(Bonus, LevelSolutionTest, testing::ValuesIn(levelcheck::bonusSolutions()),
                         solutionName);

}  // namespace vantorals::test
