/*
 * Checks GameMechanics' run state and lookup helpers, none of which needs saved progress. Covered
 * are the defaults of the current selection and flags and their reset by end(), the scale
 * constants per device idiom, the mapping from a civilization and level number to a level file
 * stem through LevelOrder, and the @480 file name rewrite. TearDown calls end() so that setters
 * used in one test do not carry into the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelOrder.h"
#include "tests/Classes/DeviceIdiom.h"
#include "tests/support/LogCapture.h"

namespace vantorals {
namespace {

class GameMechanicsSelectionTest : public testing::Test {
protected:
    void TearDown() override { GameMechanics::end(); }
};

TEST_F(GameMechanicsSelectionTest, ALaunchStartsWithRomeLevelOneAndEndForgetsTheRun) {
    EXPECT_EQ("Rome", GameMechanics::levelCivilization());
    EXPECT_EQ(1, GameMechanics::levelNumber());
    EXPECT_EQ("Rome", GameMechanics::civilizationRoom());
    EXPECT_EQ("TestLevel03", GameMechanics::levelName());
    EXPECT_FALSE(GameMechanics::levelIsLoading());
    EXPECT_TRUE(GameMechanics::levelGraphicsMustBeRemoved());
    EXPECT_FALSE(GameMechanics::vikingsRoomMustBeUnlocked());
    EXPECT_FALSE(GameMechanics::incaRoomMustBeUnlocked());
    EXPECT_FALSE(GameMechanics::gameCenterWasInit());

    GameMechanics::setLevelCivilization("Inca");
    GameMechanics::setLevelNumber(7);
    GameMechanics::setCivilizationRoom("Vikings");
    GameMechanics::setLevelName("Other");
    GameMechanics::setLevelIsLoading(true);
    GameMechanics::setLevelGraphicsMustBeRemoved(false);
    GameMechanics::setVikingsRoomMustBeUnlocked(true);
    GameMechanics::setIncaRoomMustBeUnlocked(true);
    GameMechanics::setGameCenterWasInit(true);
    EXPECT_EQ("Inca", GameMechanics::levelCivilization());
    EXPECT_EQ(7, GameMechanics::levelNumber());
    EXPECT_EQ("Vikings", GameMechanics::civilizationRoom());
    EXPECT_EQ("Other", GameMechanics::levelName());
    EXPECT_TRUE(GameMechanics::levelIsLoading());
    EXPECT_FALSE(GameMechanics::levelGraphicsMustBeRemoved());
    EXPECT_TRUE(GameMechanics::vikingsRoomMustBeUnlocked());
    EXPECT_TRUE(GameMechanics::incaRoomMustBeUnlocked());
    EXPECT_TRUE(GameMechanics::gameCenterWasInit());

    // end() puts the selection back to Rome 1, with graphics removal on and the unlock flag off.
    GameMechanics::end();
    EXPECT_EQ("Rome", GameMechanics::levelCivilization());
    EXPECT_EQ(1, GameMechanics::levelNumber());
    EXPECT_TRUE(GameMechanics::levelGraphicsMustBeRemoved());
    EXPECT_FALSE(GameMechanics::vikingsRoomMustBeUnlocked());
}

TEST_F(GameMechanicsSelectionTest, ScalesRelateLevelUnitsPointsAndSprites) {
    EXPECT_FLOAT_EQ(0.5f, GameMechanics::scaleFactor());
    EXPECT_FLOAT_EQ(32.0f, GameMechanics::constPhysScale());
    EXPECT_FLOAT_EQ(64.0f, GameMechanics::m_physScale());
    {
        // The sprite scale depends on the device idiom, and this block limits the tablet setting
        // to this one check.
        test::ScopedIdiom tablet(platform::UserInterfaceIdiom::Pad);
        EXPECT_FLOAT_EQ(68.26667f, GameMechanics::physScaleForSprites());
    }
    test::ScopedIdiom phone(platform::UserInterfaceIdiom::Phone);
    EXPECT_FLOAT_EQ(32.0f, GameMechanics::physScaleForSprites());
}

TEST_F(GameMechanicsSelectionTest, LevelNumbersMapToStemsInPlayOrder) {
    struct Case {
        std::string civilization;
        int number;
        std::optional<std::string> stem;
    };
    // Play order differs from the file numbering, so Rome level 7 plays RomeLevel21. An unknown
    // civilization falls back to Rome's order, and numbers outside a civilization's range give
    // nullopt.
    const Case cases[] = {
        {"Rome", 1, "RomeLevel1"},
        {"Rome", 5, "RomeLevel6"},
        {"Rome", 7, "RomeLevel21"},
        {"Rome", 20, "RomeLevel14"},
        {"Vikings", 1, "VikingsLevel2"},
        {"Vikings", 15, "VikingsLevel5"},
        {"Vikings", 20, "VikingsLevel20"},
        {"Inca", 8, "IncaLevel23"},
        {"Inca", 20, "IncaLevel20"},
        {"Bonus", 2, "BonusLevel5"},
        {"Bonus", 10, "BonusLevel10"},
        {"China", 3, "RomeLevel3"},  // an unknown civilization plays Rome's order
        // Outside a table: no level, never a neighbour's entry.
        {"Rome", 0, std::nullopt},
        {"Rome", -1, std::nullopt},
        {"Rome", 21, std::nullopt},
        {"Bonus", 11, std::nullopt},
        {"Bonus", 20, std::nullopt},
    };
    testsupport::LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(c.stem, GameMechanics::getParsedLevelName(c.civilization, c.number))
            << c.civilization << " " << c.number;
    }
    // Five lines are expected from these lookups, as many as the out-of-range cases, and the
    // fourth names the missing Bonus level 11.
    ASSERT_EQ(5u, log.lines().size());
    EXPECT_EQ("GameMechanics: Bonus has no level 11", log.lines()[3]);
}

TEST_F(GameMechanicsSelectionTest, EveryCivilizationHasItsLevelsEachOnce) {
    const std::vector<std::string> expected = {"Rome", "Vikings", "Inca", "Bonus"};
    EXPECT_EQ(expected, LevelOrder::civilizationNames());
    for (const std::string& civilization : LevelOrder::civilizationNames()) {
        const int count = LevelOrder::levelCount(civilization);
        // Bonus has 10 levels and the others 20.
        EXPECT_EQ(civilization == "Bonus" ? 10 : 20, count);
        std::set<std::string> stems;
        for (int n = 1; n <= count; ++n) {
            const std::optional<std::string> stem = LevelOrder::levelStem(civilization, n);
            ASSERT_TRUE(stem);
            // Every stem must start with the civilization name followed by "Level".
            EXPECT_EQ(0u, stem->rfind(civilization + "Level", 0)) << *stem;
            stems.insert(*stem);
        }
        // A set as large as the count shows that no stem repeats within a civilization.
        EXPECT_EQ(size_t(count), stems.size()) << civilization;
    }
}

TEST_F(GameMechanicsSelectionTest, NamesOfThe480Layout) {
    EXPECT_EQ("Button@480.png", GameMechanics::changeNameTo480("Button.png"));
    // A "@480" is inserted before every dot, so "a.b.c" gets two, while a name without a dot is
    // unchanged.
    EXPECT_EQ("a@480.b@480.c", GameMechanics::changeNameTo480("a.b.c"));
    EXPECT_EQ("plain", GameMechanics::changeNameTo480("plain"));
    // getName gives the same result for a plist.
    EXPECT_EQ("Sheet@480.plist", GameMechanics::getName("Sheet.plist"));
}

}  // namespace
}  // namespace vantorals
