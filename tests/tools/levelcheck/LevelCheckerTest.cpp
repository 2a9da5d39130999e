// The shipped levels stay puzzles: played headless through the game's own host, none is won without
// a move, and none past the first three of its civilization is won by every move at once.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/BuildPaths.h"
#include "tools/levelcheck/HeadlessGame.h"
#include "tools/levelcheck/LevelChecker.h"
#include "tools/levelcheck/ShippedLevels.h"

namespace vantorals::levelcheck {
namespace {

class LevelCheckerTest : public testing::Test {
protected:
    HeadlessGame game{testsupport::bundleFolder()};
    LevelChecker checker{game};
};

TEST_F(LevelCheckerTest, NoLevelIsWonWithoutAMoveOrByEveryMoveAtOnce) {
    for (const ShippedLevel& level : shippedLevels()) {
        const std::string name = level.civilization + " " + std::to_string(level.position);
        SCOPED_TRACE(name);
        const LevelReport report = checker.checkQuickly(level.civilization, level.position);
        ASSERT_TRUE(report.exists);
        EXPECT_EQ(0, report.noMove.wins) << "won without a move";
        if (level.position > 3) {
            EXPECT_EQ(0, report.everyMoveAtOnce.wins) << "won by every move at once";
        }
    }
}

TEST_F(LevelCheckerTest, ReportsTheWinsAndDiamondsOfAFirstLevel) {
    // The first level teaches the cut: its one chain, cut at any time, drops the ball home.
    const LevelReport report = checker.check("Rome", 1);
    EXPECT_EQ(1, report.actions);
    EXPECT_EQ(0, report.noMove.wins);
    EXPECT_EQ(1, report.singleMoves.wins);
    EXPECT_EQ(1, report.everyMoveAtOnce.wins);
    EXPECT_EQ(0, report.orderedPairs.tries);
    ASSERT_TRUE(report.hasSolution);
    EXPECT_TRUE(report.solution.won);
    EXPECT_EQ(report.diamonds, report.solution.diamonds);
    EXPECT_FALSE(report.tooEasy());
}

TEST_F(LevelCheckerTest, TellsALevelThatNeedsAChainKeptFromOneThatNeedsATimedCut) {
    struct Case {
        int position;
        bool keep;
        bool timed;
    };
    // Rome 7 drops its ball only with the grey ball's chain left whole; Rome 8's lone chain must
    // be cut while the shuttling platform is away.
    for (const Case& level : {Case{7, true, false}, Case{8, false, true}}) {
        SCOPED_TRACE("Rome " + std::to_string(level.position));
        const LevelReport report = checker.check("Rome", level.position);
        EXPECT_EQ(0, report.everyMoveAtOnce.wins);
        EXPECT_TRUE(report.solution.won);
        EXPECT_EQ(level.keep, report.needsAChainKept());
        EXPECT_EQ(level.timed, report.needsTiming());
        EXPECT_TRUE(report.isPuzzle());
    }
}

}  // namespace
}  // namespace vantorals::levelcheck
