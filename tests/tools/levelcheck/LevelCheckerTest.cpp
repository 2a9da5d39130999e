// The shipped levels stay puzzles: played headless through the game's own host, none is won without
// a move, and none past the first three of its civilization is won by every move at once; their
// tutorial tips sit clear of the chains, with their arrows at what they point out.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "tests/support/BuildPaths.h"
#include "tools/levelcheck/HeadlessGame.h"
#include "tools/levelcheck/LevelChecker.h"
#include "tools/levelcheck/ShippedLevels.h"
#include "tools/levelcheck/TipPlacement.h"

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
        for (const std::string& fault : report.tipFaults) ADD_FAILURE() << fault;
    }
}

TEST_F(LevelCheckerTest, FindsATipOnAChainUnderABarOrOffTheScreenAndAnArrowPointingAway) {
    // Rome 2's hints as shipped sit clear; moved onto the first chain, under the bar along the top,
    // off the screen, or turned round, they do not.
    GameLevel* level = game.start("Rome", 2);
    ASSERT_TRUE(level);
    EXPECT_TRUE(tipPlacementFaults(*level).empty());
    nimbrel2d::CCSprite* hint = nullptr;
    nimbrel2d::CCSprite* arrow = nullptr;
    auto* frames = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    nimbrel2d::CCArray* children = level->children();
    for (unsigned i = 0; i < children->count(); ++i) {
        auto* sprite = dynamic_cast<nimbrel2d::CCSprite*>(children->objectAtIndex(i));
        if (!sprite) continue;
        if (!hint && sprite->isFrameDisplayed(frames->spriteFrameByName("TutorialCut1.png"))) hint = sprite;
        if (!arrow && sprite->isFrameDisplayed(frames->spriteFrameByName("ArrowCut.png"))) arrow = sprite;
    }
    ASSERT_TRUE(hint && arrow);

    arrow->setFlipX(!arrow->flipX());
    EXPECT_EQ(1u, tipPlacementFaults(*level).size()) << "an arrow pointing away";
    arrow->setFlipX(!arrow->flipX());

    const b2Joint* chain = level->world()->GetJointList();
    ASSERT_TRUE(chain);
    const b2Vec2 middle =
        PhysicsScale::spritePointsPerMetre() * 0.5f * (chain->GetAnchorA() + chain->GetAnchorB());
    const platform::CGPoint shipped = hint->position();
    hint->setPosition({middle.x, middle.y});
    EXPECT_FALSE(tipPlacementFaults(*level).empty()) << "a hint on a chain";
    hint->setPosition({shipped.x, shipped.y + 20});
    EXPECT_EQ(1u, tipPlacementFaults(*level).size()) << "a hint under the top bar";
    hint->setPosition({-shipped.x, shipped.y});
    EXPECT_EQ(1u, tipPlacementFaults(*level).size()) << "a hint off the screen";
    hint->setPosition(shipped);
    EXPECT_TRUE(tipPlacementFaults(*level).empty());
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

TEST_F(LevelCheckerTest, TellsPuzzlesFromGreyOnlyLevelsAndShortcuts) {
    struct Case {
        std::string civilization;
        int position;
        bool puzzle, keep, timed, greyOnly, tooEasy;
    };
    // Rome 4 drops its balls with a chain left whole, in order; the Vikings' two cannons must fire
    // one after the other; Rome 12 is won by leaving its grey balls hanging and cutting the rest at
    // once; Rome 8's lone chain, cut after a wait, is won however long the wait.
    const Case cases[] = {
        {"Rome", 4, true, true, true, false, false},
        {"Vikings", 15, true, false, true, false, false},
        {"Rome", 12, false, false, false, true, false},
        {"Rome", 8, false, false, false, false, true},
    };
    for (const Case& level : cases) {
        SCOPED_TRACE(level.civilization + " " + std::to_string(level.position));
        const LevelReport report = checker.check(level.civilization, level.position);
        EXPECT_TRUE(report.solution.won);
        EXPECT_EQ(level.puzzle, report.isPuzzle());
        if (level.puzzle) {
            EXPECT_EQ(level.keep, report.needsAChainKept());
            EXPECT_EQ(level.timed, report.needsTiming());
        }
        EXPECT_EQ(level.greyOnly, report.isGreyOnly());
        EXPECT_EQ(level.tooEasy, report.tooEasy());
        EXPECT_EQ(level.tooEasy, report.waitThenAll.wins > 0);
    }
}

TEST_F(LevelCheckerTest, PlaysEveryOrderOneFrameApartEveryWaitAndTheSolutionsShiftedWaits) {
    // Rome 4's three chains in each of their six orders, and after each of the twelve waits.
    const LevelReport report = checker.check("Rome", 4);
    EXPECT_EQ(6, report.oneFrameApart.tries);
    EXPECT_EQ(12, report.waitThenAll.tries);
    EXPECT_EQ(0, report.everyNonGreyChain.tries) << "it has no grey ball";
    // Its solution's one wait, shifted by a quarter, a half and a whole second either way, still wins.
    EXPECT_EQ(1, report.solutionWaits);
    EXPECT_DOUBLE_EQ(1, report.solutionWindow);
    EXPECT_FALSE(report.solutionFails());
}

}  // namespace
}  // namespace vantorals::levelcheck
