/*
 * Plays levels to their end through the panels shown after a win or a skip, tapping buttons at
 * screen points. The first test checks where Next and Yes lead for each civilization and level:
 * the fade and loading scene they start, and the room-unlock flags they set. The others check the
 * complete panel's diamonds and score, the pause and halved music while the panel is up, and that
 * a level left before it is won records nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Vantorals/General/Auxiliary/PanelLevelComplete.h"
#include "Classes/Vantorals/General/Auxiliary/PanelSkipLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "tests/Classes/PanelFixture.h"

using namespace vantorals;

namespace {

// Authored positions go through the same scaling as the panels, so taps land on the buttons on the
// tablet.
platform::CGPoint scaled(float x, float y) { return oMacros::m_ccp_SCALE_POS_X(x, y); }

// Screen points of the buttons on the tablet (the panels' coordinates are the screen's).
const platform::CGPoint kSkipButton{285.87f, 42};
const platform::CGPoint kYes = scaled(206, 103);
const platform::CGPoint kNext = scaled(286, 135.5f);
const platform::CGPoint kReplay = scaled(173.5f, 152.5f);

using LevelPanelsTest = test::PanelTest;

TEST_F(LevelPanelsTest, NextAndYesMoveOnAlikeAndSkippingTheLastLevelAsksForTheNextRoom) {
    const struct {
        bool skip;
        const char* civilization;
        int number;
        bool nextRoomOpen;
        const char* selectedCivilization;
        int selectedNumber;
        ScreenName screen;
        float fade;
        bool loadingPicture;
        bool vikingsFlag, incaFlag;
    } rows[] = {
        {false, "Rome", 20, false, "Rome", 1, ScreenName::ComicsScreen, 0.8f, false, false, false},
        {true, "Rome", 20, false, "Rome", 1, ScreenName::ComicsScreen, 0.8f, false, true, false},
        {true, "Rome", 20, true, "Rome", 1, ScreenName::ComicsScreen, 0.8f, false, false, false},
        {false, "Vikings", 20, false, "Vikings", 1, ScreenName::ComicsScreen, 0.8f, false, false, false},
        {true, "Vikings", 20, false, "Vikings", 1, ScreenName::ComicsScreen, 0.8f, false, false, true},
        {false, "Inca", 20, false, "Inca", 20, ScreenName::FinalScreen, 0.3f, true, false, false},
        {true, "Inca", 20, false, "Inca", 20, ScreenName::FinalScreen, 0.3f, true, false, false},
        {false, "Bonus", 10, false, "Bonus", 1, ScreenName::ComicsScreen, 0.8f, false, false, false},
        {true, "Bonus", 10, false, "Bonus", 1, ScreenName::ComicsScreen, 0.8f, false, false, false},
        {false, "Inca", 5, false, "Inca", 6, ScreenName::GameLevel, 0.3f, true, false, false},
        {true, "Inca", 5, false, "Inca", 6, ScreenName::GameLevel, 0.3f, true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.skip ? "Yes on " : "Next on ") + row.civilization + " " +
                     std::to_string(row.number));
        // Both unlock flags are cleared, so each row's expected flags come only from its own
        // button.
        GameMechanics::setVikingsRoomMustBeUnlocked(false);
        GameMechanics::setIncaRoomMustBeUnlocked(false);
        GameMechanics::unlockCivilizationRoom(std::string(row.civilization) == "Rome" ? "Vikings" : "Inca");
        // The row's `nextRoomOpen` decides whether `resetProgress` follows the unlock.
        if (!row.nextRoomOpen) GameMechanics::resetProgress();
        if (row.skip) {
            startLevel(row.civilization, row.number);
            tap(kSkipButton);
            // 0.3 s lets the skip panel come in, and the game pauses only then.
            runFor(0.3);
            EXPECT_TRUE(director()->isPaused());
            tap(kYes);
            // Skipping opens the next level but does not mark the skipped level completed.
            EXPECT_TRUE(GameMechanics::getLevelIsOpen(row.civilization, row.number + 1));
            EXPECT_FALSE(GameMechanics::getLevelIsCompleted(row.civilization, row.number));
        } else {
            winLevel(row.civilization, row.number);
            // 0.6 s lets the complete panel arrive before Next is tapped.
            runFor(0.6);
            tap(kNext);
        }
        EXPECT_FALSE(director()->isPaused());
        // Two frames let the scene replacement start its fade.
        runFrames(2);
        auto* fade = runningFade();
        ASSERT_TRUE(fade);
        EXPECT_FLOAT_EQ(row.fade, fade->duration());
        auto* loading = dynamic_cast<LoadingScene*>(fade->inScene());
        ASSERT_TRUE(loading);
        EXPECT_EQ(ScreenName::GameLevel, loading->oldScene());
        EXPECT_EQ(row.screen, loading->newScene());
        // A loading scene with children is one showing a picture. Only the rows fading in 0.3 s
        // have one.
        EXPECT_EQ(row.loadingPicture, loading->children() && loading->children()->count() > 0);
        EXPECT_EQ(row.selectedCivilization, GameMechanics::levelCivilization());
        EXPECT_EQ(row.selectedNumber, GameMechanics::levelNumber());
        EXPECT_EQ(row.vikingsFlag, GameMechanics::vikingsRoomMustBeUnlocked());
        EXPECT_EQ(row.incaFlag, GameMechanics::incaRoomMustBeUnlocked());
        // Two seconds let the loading scene make its switch before the next row starts.
        runFor(2);  // the loading scene has made its switch
    }
}

TEST_F(LevelPanelsTest, TheCompletePanelShowsTheCollectedDiamondsAndTheSumRightAligned) {
    for (int diamonds : {0, 1, 2}) {
        SCOPED_TRACE(diamonds);
        GameLevel* level = winLevel("Rome", 7, diamonds);
        auto* panel = childOf<PanelLevelComplete>(level);
        ASSERT_TRUE(panel);
        int pictures = 0;
        std::vector<nimbrel2d::CCLabelTTF*> labels;
        nimbrel2d::CCArray* kids = panel->children();
        for (unsigned i = 0; i < kids->count(); ++i) {
            if (shows(static_cast<nimbrel2d::CCNode*>(kids->objectAtIndex(i)),
                      "DiamondPanelLevelCompleted.png")) {
                ++pictures;
            }
            if (auto* label = dynamic_cast<nimbrel2d::CCLabelTTF*>(kids->objectAtIndex(i)))
                labels.push_back(label);
        }
        EXPECT_EQ(diamonds, pictures);
        ASSERT_EQ(6u, labels.size());
        // The sum is 999 plus 1000 for each diamond, so 2 diamonds give 2999.
        const int sum = 999 + 1000 * diamonds;
        EXPECT_EQ(std::to_string(1000 * diamonds), labels[3]->string());
        nimbrel2d::CCLabelTTF* total = labels[5];
        EXPECT_EQ(std::to_string(sum), total->string());
        // An x anchor of 1 right-aligns the total on scaled x 317, so longer sums grow leftward.
        EXPECT_FLOAT_EQ(1, total->anchorPoint().x);
        EXPECT_FLOAT_EQ(scaled(317, 0).x, total->position().x);
        EXPECT_EQ((nimbrel2d::ccColor3B{204, 0, 0}), total->color());
        EXPECT_EQ(sum, GameMechanics::getLevelFinalScore("Rome", 7));
        // The panel has paused the director, so after letting it settle the test resumes it for
        // the next pass.
        runFor(1);
        director()->resume();
    }
}

TEST_F(LevelPanelsTest, TheGamePausesOnceThePanelIsInAndTheMusicIsHalvedUntilAButton) {
    auto* sound = nimbrelsound::SimpleAudioEngine::sharedEngine();
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn);
        if (GameMechanics::isMusicOn() != musicOn) GameMechanics::changeIsMusicOn();
        const float full = musicOn ? 1.0f : 0.0f;
        GameLevel* level = winLevel("Inca", 2);
        ASSERT_TRUE(childOf<PanelLevelComplete>(level));
        EXPECT_FALSE(director()->isPaused());
        // While the panel comes in, the game runs on and the music plays at half volume, which is
        // 0 when music is off.
        EXPECT_FLOAT_EQ(full / 2, sound->backgroundMusicVolume());
        runFor(0.6);
        EXPECT_TRUE(director()->isPaused());
        // Replay unpauses the game, restores the full volume and starts a new level.
        tap(kReplay);
        EXPECT_FALSE(director()->isPaused());
        EXPECT_FLOAT_EQ(full, sound->backgroundMusicVolume());
        runFrames(2);
        GameLevel* again = GameLevel::sharedLevel();
        ASSERT_TRUE(again);
        // The replay is a new GameLevel, and its parent is the running scene.
        EXPECT_NE(level, again);
        EXPECT_EQ(director()->runningScene(), again->parent());
        runFor(1);
        director()->resume();
    }
}

TEST_F(LevelPanelsTest, ALevelLeftBeforeItsWinningFrameIsNeverScored) {
    GameMechanics::setLevelCivilization("Rome");
    GameMechanics::setLevelNumber(4);
    // The level is replaced straight away, before the frame in which its first check would win it.
    director()->runWithScene(GameLevel::scene());  // no coloured ball: its first check wins it
    director()->replaceScene(nimbrel2d::CCTransitionFade::transitionWithDuration(
        0.3f, LoadingScene::sceneWithOldScene(ScreenName::GameLevel, ScreenName::MainMenu, true)));
    runFor(1.5);
    EXPECT_FALSE(GameMechanics::getLevelIsCompleted("Rome", 4));
    // A level left this way is neither completed nor scored.
    EXPECT_EQ(0, GameMechanics::getLevelFinalScore("Rome", 4));
}

}  // namespace
