// The shipped levels stay puzzles: played headless through the game's own host, none is won or gives a
// diamond without a move, and none past the first three of its civilization is won by every move at
// once; no chain or amphora lies under the bar or a button; their tutorial tips sit clear of the
// chains, with their arrows at what they point out.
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
        EXPECT_EQ(0, report.diamondsWithNoMove) << "a diamond taken without a move";
        for (const std::string& part : report.coveredParts) ADD_FAILURE() << part;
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
    EXPECT_EQ(0, report.greyChainsKept.tries) << "it has no grey ball";
    // Its solution's one wait, shifted by a quarter, a half and a whole second either way, still wins.
    EXPECT_EQ(1, report.solutionWaits);
    EXPECT_DOUBLE_EQ(1, report.solutionWindow);
    EXPECT_FALSE(report.solutionFails());
}

TEST(LevelCheckerShortcutTest, SomeMovesAtOnceAtTheStartWinWhereEveryMoveAtOnceLoses) {
    // Rome 4 as it once was: blue and the shelf's left chain cut at once won it, its right chain kept;
    // cutting every chain, at once, one frame apart or after a wait, lost it.
    const BundleWithALevelReplaced bundle("RomeLevel4_480", R"(<level name="RomeLevel4_480">
<body type="static" shapeForm="Box" x="480" y="16" width="960" height="32" angle="0" density="0" friction="0.6" restitution="0" userData="RomeGround.png"/>
<body type="dynamic" shapeForm="Box" x="480" y="360" width="240" height="20" angle="0" density="2" friction="0.6" restitution="0" userData="RomePlatform240.png"/>
<polyshapeBody type="static" x="370" y="32" angle="0" density="0" friction="0.5" restitution="0">
<body shapeForm="Box" x="0" y="5" width="120" height="10" angle="0"/>
<body shapeForm="Box" x="-55" y="55" width="10" height="100" angle="0"/>
<body shapeForm="Box" x="55" y="55" width="10" height="100" angle="0"/>
</polyshapeBody>
<polyshapeBody type="static" x="700" y="32" angle="0" density="0" friction="0.5" restitution="0">
<body shapeForm="Box" x="0" y="5" width="120" height="10" angle="0"/>
<body shapeForm="Box" x="-55" y="55" width="10" height="100" angle="0"/>
<body shapeForm="Box" x="55" y="55" width="10" height="100" angle="0"/>
</polyshapeBody>
<vantoral color="red" width="50" x="480" y="395" density="1" friction="0.4" restitution="0.2"/>
<vantoral color="blue" width="50" x="700" y="520" density="1" friction="0.4" restitution="0.2"/>
<amphora x="370" y="50" color="red"/>
<amphora x="700" y="50" color="blue"/>
<diamond x="420" y="260"/>
<diamond x="700" y="300"/>
<image fileName="AmphoraRed.png" type="Amphora" x="185" y="42.25" rotation="0" scaleX="1" scaleY="1"/>
<image fileName="AmphoraBlue.png" type="Amphora" x="350" y="42.25" rotation="0" scaleX="1" scaleY="1"/>
<distanceJoint type="chain" x1="380" y1="600" x2="380" y2="360"/>
<distanceJoint type="chain" x1="580" y1="600" x2="580" y2="360"/>
<distanceJoint type="chain" x1="700" y1="610" x2="700" y2="520"/>
</level>)");
    HeadlessGame game(bundle.path());
    LevelChecker checker(game);
    const LevelReport report = checker.check("Rome", 4);
    ASSERT_TRUE(report.exists);
    EXPECT_EQ(0, report.everyMoveAtOnce.wins + report.oneFrameApart.wins + report.waitThenAll.wins);
    // Each of the six subsets between none and all, at once and one frame apart.
    EXPECT_EQ(12, report.subsetsAtStart.tries);
    EXPECT_GT(report.subsetsAtStart.wins, 0);
    EXPECT_TRUE(report.tooEasy());
    EXPECT_FALSE(report.isPuzzle());
}

TEST(LevelCheckerShortcutTest, ALevelWonByKeepingOneOfItsGreyChainsIsAGreyIdea) {
    // Rome 18 as it once was: of its two grey balls, the small one must stay over the blue amphora and
    // the big one, swinging through the cannon's arc, may drop. Cutting every chain but the small grey
    // ball's at the start won it; keeping both grey chains did not.
    const BundleWithALevelReplaced bundle("RomeLevel13_480", R"(<level name="RomeLevel13_480">
<body type="static" shapeForm="Box" x="480" y="16" width="960" height="32" angle="0" density="0" friction="0.6" restitution="0" userData="RomeGround.png"/>
<body type="static" shapeForm="Box" x="760" y="80" width="100" height="20" angle="0" density="0" friction="0.6" restitution="0" userData="RomePlatform100.png"/>
<body type="static" shapeForm="Box" x="180" y="240" width="240" height="20" angle="0" density="0" friction="0.6" restitution="0" userData="RomePlatform240.png"/>
<body type="static" shapeForm="Box" x="60" y="400" width="16" height="300" angle="0" density="0" friction="0.5" restitution="0" userData="RomeWall300.png"/>
<polyshapeBody type="static" x="180" y="250" angle="0" density="0" friction="0.5" restitution="0">
<body shapeForm="Box" x="0" y="5" width="120" height="10" angle="0"/>
<body shapeForm="Box" x="-55" y="55" width="10" height="100" angle="0"/>
<body shapeForm="Box" x="55" y="55" width="10" height="100" angle="0"/>
</polyshapeBody>
<polyshapeBody type="static" x="560" y="32" angle="0" density="0" friction="0.5" restitution="0">
<body shapeForm="Box" x="0" y="5" width="120" height="10" angle="0"/>
<body shapeForm="Box" x="-55" y="55" width="10" height="100" angle="0"/>
<body shapeForm="Box" x="55" y="55" width="10" height="100" angle="0"/>
</polyshapeBody>
<vantoral color="blue" width="44" x="760" y="480" density="1" friction="0.4" restitution="0.2"/>
<vantoral color="green" width="44" x="560" y="420" density="1" friction="0.4" restitution="0.2"/>
<vantoral color="grey" width="60" x="300" y="560" density="1" friction="0.4" restitution="0.1"/>
<amphora x="180" y="268" color="blue"/>
<amphora x="560" y="50" color="green"/>
<diamond x="400" y="540"/>
<diamondMovLin x="250" y="420" speed="1.5" delay="0.4" anchor1X="190" anchor1Y="420" anchor2X="310" anchor2Y="420"/>
<cannon cannonPointX="760" cannonPointY="140" vShootingX="-0.365" vShootingY="0.931" shootingForce="4.575" kRound="0" imageX="380" imageY="70" imageScaleX="-0.8" imageScaleY="0.8" imageRotation="68"/>
<image fileName="AmphoraBlue.png" type="Amphora" x="90" y="151.25" rotation="0" scaleX="1" scaleY="1"/>
<image fileName="AmphoraGreen.png" type="Amphora" x="280" y="42.25" rotation="0" scaleX="1" scaleY="1"/>
<distanceJoint type="chain" x1="760" y1="610" x2="760" y2="480"/>
<distanceJoint type="chain" x1="560" y1="610" x2="560" y2="420"/>
<distanceJoint type="chain" x1="450" y1="610" x2="300" y2="560"/>
<vantoral color="grey" width="40" x="180" y="540" density="1" friction="0.4" restitution="0.1"/>
<distanceJoint type="chain" x1="180" y1="610" x2="180" y2="540"/>
</level>)");
    HeadlessGame game(bundle.path());
    LevelChecker checker(game);
    const LevelReport report = checker.check("Rome", 18);
    ASSERT_TRUE(report.exists);
    EXPECT_TRUE(report.isGreyOnly());
    EXPECT_FALSE(report.isPuzzle());
    EXPECT_EQ(0, report.subsetsAtStart.wins) << "every subset that wins leaves only grey chains";
}

/// A level on the ground with a red ball over its amphora on a chain, and what the case adds.
std::string redBallLevel(const std::string& name, const std::string& more) {
    return "<level name=\"" + name + R"(">
<body type="static" shapeForm="Box" x="480" y="16" width="960" height="32" angle="0" density="0" friction="0.6" restitution="0" userData="RomeGround.png"/>
<polyshapeBody type="static" x="300" y="32" angle="0" density="0" friction="0.5" restitution="0">
<body shapeForm="Box" x="0" y="5" width="120" height="10" angle="0"/>
<body shapeForm="Box" x="-55" y="55" width="10" height="100" angle="0"/>
<body shapeForm="Box" x="55" y="55" width="10" height="100" angle="0"/>
</polyshapeBody>
<vantoral color="red" width="50" x="300" y="480" density="1" friction="0.4" restitution="0.2"/>
<amphora x="300" y="50" color="red"/>
<image fileName="AmphoraRed.png" type="Amphora" x="150" y="42.25" rotation="0" scaleX="1" scaleY="1"/>
<distanceJoint type="chain" x1="300" y1="610" x2="300" y2="480"/>
)" + more + "</level>";
}

TEST(LevelCheckerShortcutTest, ADiamondTakenWithNoMoveMakesALevelTooEasy) {
    // In Rome 3's place, where every move at once may win: a loose grey ball falls through a diamond.
    const BundleWithALevelReplaced bundle(
        "RomeLevel3_480",
        redBallLevel(
            "RomeLevel3_480",
            R"(<vantoral color="grey" width="40" x="700" y="400" density="1" friction="0.4" restitution="0.1"/>
<diamond x="700" y="200"/>
<diamond x="300" y="300"/>
)"));
    HeadlessGame game(bundle.path());
    LevelChecker checker(game);
    const LevelReport report = checker.checkQuickly("Rome", 3);
    ASSERT_TRUE(report.exists);
    EXPECT_EQ(0, report.noMove.wins);
    EXPECT_EQ(1, report.diamondsWithNoMove);
    EXPECT_TRUE(report.tooEasy());
}

TEST(LevelCheckerShortcutTest, ASolutionThatStillWinsWithAMoveLeftOutFails) {
    // In Rome 8's place: a grey ball on a chain where the recorded solution's first stroke cuts it.
    // Dropped, it falls on the ground and does nothing for the win or the diamonds.
    const BundleWithALevelReplaced bundle(
        "RomeLevel8_480",
        redBallLevel(
            "RomeLevel8_480",
            R"(<vantoral color="grey" width="40" x="70" y="300" density="1" friction="0.4" restitution="0.1"/>
<distanceJoint type="chain" x1="70" y1="610" x2="70" y2="300"/>
<diamond x="300" y="300"/>
<diamond x="300" y="200"/>
)"));
    HeadlessGame game(bundle.path());
    LevelChecker checker(game);
    const LevelReport report = checker.check("Rome", 8);
    ASSERT_TRUE(report.exists);
    EXPECT_TRUE(report.solution.won);
    EXPECT_EQ(report.diamonds, report.solution.diamonds);
    EXPECT_EQ(1, report.spareMoves);
    EXPECT_TRUE(report.solutionFails());
}

TEST(LevelCheckerShortcutTest, AChainUnderTheLevelsOwnTouchButtonIsCovered) {
    // Bonus 9 as it once was: its big grey ball's chain ran under the level's first touch button, where
    // a stroke is the button's.
    const BundleWithALevelReplaced bundle("BonusLevel9", R"(<level name="BonusLevel9">
<body type="static" shapeForm="Box" x="480" y="16" width="960" height="32" angle="0" density="0" friction="0.6" restitution="0" userData="BonusGround.png"/>
<body type="kinematic" shapeForm="Box" x="130" y="330" width="100" height="20" angle="0" density="0" friction="0" restitution="0" name="platform1" userData="BonusPlatform100.png"/>
<body type="kinematic" shapeForm="Box" x="800" y="330" width="100" height="20" angle="0" density="0" friction="0" restitution="0" name="platform2" userData="BonusPlatform100.png"/>
<body type="static" shapeForm="Box" x="300" y="540" width="10" height="10" angle="0" density="0" friction="0" restitution="0" name="touchButtonPos1" isSensor="true" maskBits="0"/>
<body type="static" shapeForm="Box" x="640" y="540" width="10" height="10" angle="0" density="0" friction="0" restitution="0" name="touchButtonPos2" isSensor="true" maskBits="0"/>
<vantoral color="red" width="50" x="130" y="470" density="1" friction="0.4" restitution="0.2"/>
<vantoral color="blue" width="50" x="800" y="470" density="1" friction="0.4" restitution="0.2"/>
<vantoral color="grey" width="60" x="330" y="190" density="1" friction="0.4" restitution="0.2"/>
<cannon cannonPointX="130" cannonPointY="57" vShootingX="1" vShootingY="1" shootingForce="3.2" kRound="0" imageX="65" imageY="38.5" imageScaleX="0.5" imageScaleY="0.5" imageRotation="-45"/>
<distanceJoint type="chain" x1="130" y1="610" x2="130" y2="470"/>
<distanceJoint type="chain" x1="800" y1="610" x2="800" y2="470"/>
<distanceJoint type="chain" x1="330" y1="610" x2="330" y2="190"/>
</level>)");
    HeadlessGame game(bundle.path());
    LevelChecker checker(game);
    const LevelReport report = checker.checkQuickly("Bonus", 9);
    ASSERT_TRUE(report.exists);
    ASSERT_EQ(1u, report.coveredParts.size());
    EXPECT_NE(std::string::npos, report.coveredParts[0].find("touch button")) << report.coveredParts[0];
}

TEST(LevelCheckerDifficultyTest, RandomPlaysAreTheSameEachRunAndCountWinsAndStuckEnds) {
    // Rome 1's one chain, cut at any time, wins; in Rome 8's place, a red ball over a shelf that holds it
    // above its amphora for good once its chain is cut.
    const BundleWithALevelReplaced bundle(
        "RomeLevel8_480",
        redBallLevel(
            "RomeLevel8_480",
            R"(<body type="static" shapeForm="Box" x="300" y="300" width="200" height="20" angle="0" density="0" friction="0.6" restitution="0" userData="RomePlatform240.png"/>
)"));
    HeadlessGame game(bundle.path());
    LevelChecker checker(game);
    const DifficultyReport first = checker.measureDifficulty("Rome", 1);
    const DifficultyReport again = checker.measureDifficulty("Rome", 1);
    EXPECT_EQ(LevelChecker::kRandomPlays, first.plays);
    EXPECT_EQ(first.wins, again.wins);
    EXPECT_GT(first.wins, first.plays / 2) << "every play that cuts the chain wins";
    EXPECT_EQ(0, first.stuck);

    const DifficultyReport shelf = checker.measureDifficulty("Rome", 8);
    EXPECT_EQ(0, shelf.wins);
    EXPECT_GT(shelf.stuck, shelf.plays / 2) << "every play that cuts the chain ends stuck";
    EXPECT_LT(shelf.stuck, shelf.plays) << "a play that left the chain could still cut it";
}

}  // namespace
}  // namespace vantorals::levelcheck
