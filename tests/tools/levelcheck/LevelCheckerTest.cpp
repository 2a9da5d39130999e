// The shipped levels stay puzzles: played headless through the game's own host, none is won without
// a move, and none past the first three of its civilization is won by every move at once; their
// tutorial tips sit clear of the chains, with their arrows at what they point out.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/PhysicsScale.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempFolder.h"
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
    // once.
    const Case cases[] = {
        {"Rome", 4, true, true, true, false, false},
        {"Vikings", 15, true, false, true, false, false},
        {"Rome", 12, false, false, false, true, false},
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

/// A copy of the shipped bundle, its files linked, whose level file holds another entry for one level.
class BundleWithALevelReplaced {
public:
    BundleWithALevelReplaced(const std::string& name, const std::string& entry) {
        const std::filesystem::path shipped = testsupport::bundleFolder();
        for (const auto& file : std::filesystem::directory_iterator(shipped)) {
            const std::filesystem::path link = folder_.path() / file.path().filename();
            if (file.path().filename() != "Levels.xml") std::filesystem::create_symlink(file.path(), link);
        }
        std::ifstream in(shipped / "Levels.xml");
        std::string levels{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t begin = levels.find("<level name=\"" + name + "\">");
        const std::size_t end = levels.find("</level>", begin);
        EXPECT_NE(std::string::npos, end) << name << " is not in the level file";
        if (end != std::string::npos) levels.replace(begin, end + std::strlen("</level>") - begin, entry);
        folder_.writeText("Levels.xml", levels);
    }
    std::string path() const { return folder_.path().string(); }

private:
    testsupport::TempFolder folder_;
};

TEST(LevelCheckerShortcutTest, ALoneChainWonAfterSomeWaitMakesALevelTooEasy) {
    // Rome 8 as it once was: its one chain, cut while the shuttling platform is away, wins after
    // most of the waits a player tries before cutting everything.
    const BundleWithALevelReplaced bundle("RomeLevel8_480", R"(<level name="RomeLevel8_480">
<body type="static" shapeForm="Box" x="480" y="16" width="960" height="32" angle="0" density="0" friction="0.6" restitution="0" userData="RomeGround.png"/>
<body type="kinematic" shapeForm="Box" x="420" y="300" width="160" height="20" angle="0" density="1" friction="0.6" restitution="0.2" name="movingPlatform1" userData="RomePlatform160.png"/>
<polyshapeBody type="static" x="330" y="32" angle="0" density="0" friction="0.5" restitution="0">
<body shapeForm="Box" x="0" y="5" width="120" height="10" angle="0"/>
<body shapeForm="Box" x="-55" y="55" width="10" height="100" angle="0"/>
<body shapeForm="Box" x="55" y="55" width="10" height="100" angle="0"/>
</polyshapeBody>
<vantoral color="red" width="44" x="330" y="520" density="1" friction="0.4" restitution="0.2"/>
<amphora x="330" y="50" color="red"/>
<diamond x="330" y="220"/>
<diamond x="330" y="420"/>
<distanceJoint type="chain" x1="330" y1="610" x2="330" y2="520"/>
</level>)");
    HeadlessGame game(bundle.path());
    LevelChecker checker(game);
    const LevelReport report = checker.check("Rome", 8);
    ASSERT_TRUE(report.exists);
    EXPECT_EQ(1, report.actions);
    EXPECT_EQ(0, report.everyMoveAtOnce.wins) << "the platform is in the way at the start";
    EXPECT_GT(report.waitThenAll.wins, 0);
    EXPECT_TRUE(report.tooEasy());
    EXPECT_FALSE(report.isPuzzle());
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
