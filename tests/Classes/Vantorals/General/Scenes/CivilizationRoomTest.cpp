/*
 * Tests the civilization room on both phone and tablet. Each test sets the room's civilization in
 * GameMechanics, builds the scene, and collects the LevelButton children in child order. It checks
 * the buttons' grid positions, the frames each button shows for its level's saved progress, and
 * which touches start a level. Touches go through the screen fixture's tap, down and up, and a
 * frame is run before GameMechanics's loading state is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/CivilizationRoom.h"
#include "Classes/Vantorals/General/Scenes/LevelButton.h"
#include "Classes/Vantorals/General/Scenes/LevelsMap.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/foundation/Preferences.h"
#include "tests/Classes/Vantorals/General/Scenes/ScreenFixture.h"

namespace vantorals::test {
namespace {

using platform::CGPoint;

// Tablet positions are the tablet layout's own numbers multiplied by this scale, so they are not
// derived from the phone's positions.
constexpr double k = oMacros::kTabletScale;

// Buttons come back in child order, and the tests index them as level minus one.
std::vector<LevelButton*> buttonsOf(nimbrel2d::CCNode* room) {
    std::vector<LevelButton*> found;
    for (unsigned i = 0; i < room->children()->count(); ++i) {
        if (auto* button = dynamic_cast<LevelButton*>(room->children()->objectAtIndex(i)))
            found.push_back(button);
    }
    return found;
}

/// Whether a sprite among the node's children shows the frame.
bool showsFrame(nimbrel2d::CCNode* node, const std::string& frame) {
    // The frame is looked up in the shared cache first; a name the cache lacks counts as not
    // shown, so a misspelled frame fails the check.
    nimbrel2d::CCSpriteFrame* wanted =
        nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    if (!wanted) return false;
    for (unsigned i = 0; i < node->children()->count(); ++i) {
        auto* sprite = dynamic_cast<nimbrel2d::CCSprite*>(node->children()->objectAtIndex(i));
        if (sprite && sprite->isFrameDisplayed(wanted)) return true;
    }
    return false;
}

class CivilizationRoomTest : public ScreenOnDevicesTest {
protected:
    CivilizationRoom* showRoom(const std::string& civilization) {
        // The civilization is set before the scene is built, so the room that gets built is that
        // civilization's.
        GameMechanics::setCivilizationRoom(civilization);
        return show<CivilizationRoom>(CivilizationRoom::scene());
    }
};

// One button's expected centre on phone and on tablet.
struct GridPoint {
    int level;
    float phoneX, phoneY;
    double tabletX, tabletY;
};

TEST_P(CivilizationRoomTest, LevelButtonsStandInRowsOfSixSevenFourAndThreeOrFiveThreeAndTwo) {
    const bool tablet = oMacros::isTablet();
    struct Grid {
        const char* room;
        size_t count;
        std::vector<GridPoint> points;
    };
    // Rome's rows are 6+7+4+3=20 and Bonus's are 5+3+2=10. For example, Rome level 7 starts the
    // second row at phone y = 270 - 220/3 ≈ 196.67, and level 13 ends it at x = 38 + 6*68 = 446.
    const std::vector<Grid> grids = {
        {"Rome",
         20,
         {{1, 61.3f, 270, 61.3 * k, 310 * k},
          {6, 61.3f + 5 * 72.4f, 270, (61.3 + 5 * 72.4) * k, 310 * k},
          {7, 38, 270 - 220.0f / 3, 38 * k, (310 - 235.0 / 3) * k},
          {13, 38 + 6 * 68, 270 - 220.0f / 3, (38 + 6 * 68) * k, (310 - 235.0 / 3) * k},
          {14, 42, 270 - 440.0f / 3, 42 * k, (310 - 470.0 / 3) * k},
          {18, 106, 50, 106 * k, 75 * k},
          {20, 106 + 2 * 68.65f, 50, (106 + 2 * 68.65) * k, 75 * k}}},
        {"Bonus",
         10,
         {{1, 73.25f, 239.5f, 73.25 * k, 270 * k},
          {5, 73.25f + 4 * 81.75f, 239.5f, (73.25 + 4 * 81.75) * k, 270 * k},
          {6, 99.25f, 157.25f, 99.25 * k, 172.5 * k},
          {9, 135.275f, 75, 135.275 * k, 75 * k},
          {10, 135.275f + 78.425f, 75, (135.275 + 78.425) * k, 75 * k}}},
    };
    for (const Grid& grid : grids) {
        SCOPED_TRACE(grid.room);
        std::vector<LevelButton*> buttons = buttonsOf(showRoom(grid.room));
        ASSERT_EQ(grid.count, buttons.size());
        for (const GridPoint& point : grid.points) {
            SCOPED_TRACE(point.level);
            LevelButton* button = buttons[size_t(point.level - 1)];
            EXPECT_EQ(point.level, button->levelNumber());
            EXPECT_EQ(grid.room, button->civilizationName());
            // Positions must match to within 0.01 point.
            EXPECT_NEAR(tablet ? point.tabletX : point.phoneX, button->position().x, 0.01);
            EXPECT_NEAR(tablet ? point.tabletY : point.phoneY, button->position().y, 0.01);
        }
    }
}

TEST_P(CivilizationRoomTest, LevelButtonsShowTheirLevelsState) {
    // Levels 1 to 4 are completed, level 3 with 2 diamonds and the others with 0, which leaves
    // level 5 open.
    for (int level = 1; level <= 4; ++level) complete("Vikings", level, level == 3 ? 2 : 0);
    // Level 6 is opened without being completed and stores 7 diamonds. It is still expected to
    // show the Diamonds2 frame, since counts are held to 0..2.
    platform::Preferences::standard().setObject("Vikings6_diamondsCollected", 7);  // damaged
    platform::Preferences::standard().setObject("Vikings6_isOpen", true);
    std::vector<LevelButton*> buttons = buttonsOf(showRoom("Vikings"));
    struct Look {
        int level;
        bool closed;
        std::vector<std::string> frames;
    };
    const std::vector<Look> looks = {
        {1,
         false,
         {"LevelButtonOpenVikings.png", "LevelButtonCompletedVikings.png",
          "LevelButtonDiamonds0Vikings.png"}},
        {3,
         false,
         {"LevelButtonOpenVikings.png", "LevelButtonCompletedVikings.png",
          "LevelButtonDiamonds2Vikings.png"}},
        {4,
         false,
         {"LevelButtonOpenVikings.png", "LevelButtonCompletedVikings.png",
          "LevelButtonDiamonds0Vikings.png"}},
        {5, false, {"LevelButtonOpenVikings.png", "LevelButtonDiamonds0Vikings.png"}},
        {6, false, {"LevelButtonOpenVikings.png", "LevelButtonDiamonds2Vikings.png"}},
        {7, true, {"LevelButtonClosedVikings.png"}},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.level);
        LevelButton* button = buttons[size_t(look.level - 1)];
        EXPECT_EQ(look.closed, button->isClosed());
        for (const std::string& frame : look.frames) EXPECT_TRUE(showsFrame(button, frame)) << frame;
    }
    // Level 5 (index 4) is open but was never completed, so it must not show the completed frame.
    EXPECT_FALSE(showsFrame(buttons[4], "LevelButtonCompletedVikings.png"));
}

TEST(LevelButtonFrames, DiamondCountsOutsideZeroToTwoAreHeldToThatRange) {
    EXPECT_EQ("LevelButtonDiamonds2Vikings.png", LevelButton::diamondsFrameName(2, "Vikings"));
    EXPECT_EQ("LevelButtonDiamonds0Rome.png", LevelButton::diamondsFrameName(0, "Rome"));
    // 7 is held down to 2 and -3 up to 0.
    EXPECT_EQ("LevelButtonDiamonds2Inca.png", LevelButton::diamondsFrameName(7, "Inca"));
    EXPECT_EQ("LevelButtonDiamonds0Bonus.png", LevelButton::diamondsFrameName(-3, "Bonus"));
}

TEST_P(CivilizationRoomTest, ATouchEndingInsideTheButtonsSquareStartsTheLevel) {
    struct Touch {
        float offset;
        bool starts;
    };
    // Offsets are in phone points, scaled for the device and applied to both axes. With them, ±24
    // starts the level and ±26 does not, which puts the edge of the button's square between 24 and
    // 26 from its centre.
    const std::vector<Touch> touches = {{0, true}, {24, true}, {-24, true}, {26, false}, {-26, false}};
    const float scale = oMacros::m_MULTIPLIER_IPHONE_IPAD(1);
    // Completing Rome level 1 opens level 2, which is button index 1.
    complete("Rome", 1, 1);  // level 2 opens
    for (const Touch& touch : touches) {
        SCOPED_TRACE(touch.offset);
        // Reset every round, because an earlier round that started level 2 changed both values.
        GameMechanics::setLevelNumber(1);
        GameMechanics::setLevelIsLoading(false);
        // The room is shown again each round, since starting a level leaves it.
        LevelButton* button = buttonsOf(showRoom("Rome"))[1];
        ASSERT_FALSE(button->isClosed());
        const CGPoint centre = button->position();
        tap({centre.x + touch.offset * scale, centre.y + touch.offset * scale});
        runFrames(1);
        EXPECT_EQ(touch.starts, GameMechanics::levelIsLoading());
        EXPECT_EQ(touch.starts ? 2 : 1, GameMechanics::levelNumber());
        if (!touch.starts) continue;
        LoadingScene* loading = loadingSceneFadingIn();
        ASSERT_TRUE(loading);
        EXPECT_EQ(ScreenName::CivilizationRoom, loading->oldScene());
        EXPECT_EQ(ScreenName::GameLevel, loading->newScene());
        // Starting a level must close the pull tab, and that must be the social fake's most recent
        // call.
        EXPECT_EQ("close pull tab", social_.calls.back());
        // Runs on through the loading scene so the next round starts from a settled state.
        runFor(2);  // through the loading scene to the level's stand-in
    }
}

TEST_P(CivilizationRoomTest, OnlyTheEndOfATouchCountsAndClosedLevelsIgnoreIt) {
    LevelButton* first = buttonsOf(showRoom("Rome"))[0];
    LevelButton* second = buttonsOf(runningLayer<CivilizationRoom>())[1];
    // Nothing has been completed, so level 2 is closed: a touch both starting and ending on it
    // must start nothing.
    down(second->position());
    up(second->position());
    runFrames(1);
    EXPECT_FALSE(GameMechanics::levelIsLoading());
    down(second->position());
    // The touch starts on closed level 2 but ends on level 1, and level 1 is what starts, so only
    // the end of a touch decides.
    up(first->position());
    runFrames(1);
    EXPECT_TRUE(GameMechanics::levelIsLoading());
    EXPECT_EQ("Rome", GameMechanics::levelCivilization());
    EXPECT_EQ(1, GameMechanics::levelNumber());
}

TEST_P(CivilizationRoomTest, BackReturnsToTheMapAtOnce) {
    showRoom("Inca");
    // The back button sits at phone (37, 18) scaled for the device; one frame is enough for the
    // map to be running.
    tap(oMacros::m_ccp_SCALE_POS_X(37, 18));
    runFrames(1);
    EXPECT_NE(nullptr, runningLayer<LevelsMap>());
}

INSTANTIATE_TEST_SUITE_P(Devices, CivilizationRoomTest, testing::Values(kPhone, kTablet), deviceName);

}  // namespace
}  // namespace vantorals::test
