/*
 * Drives the level's bottom bar and its pause menu by tapping fixed screen points of the 1024 x
 * 768 tablet layout, then reads back scores, labels, sound settings, scenes and sprites. Every
 * test starts a level through the PanelTest fixture and finds panels as children of that level, so
 * a panel that is gone reads as null. Taps go through the real touch path, and time passes through
 * runFor, runFrames or direct scheduler ticks. Clicks counted by the fixture show which taps
 * played the button sound.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/Vantorals/General/Auxiliary/FingerTrail.h"
#include "Classes/Vantorals/General/Auxiliary/GameMenu.h"
#include "Classes/Vantorals/General/Auxiliary/PanelMenu.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/Preferences.h"
#include "tests/Classes/PanelFixture.h"

using namespace vantorals;

namespace {

// Screen points of the tablet's buttons.
constexpr platform::CGPoint kMenuButton{64, 36};
constexpr platform::CGPoint kRestartButton{1000, 36};
constexpr platform::CGPoint kContinue{512, 515.5f};
constexpr platform::CGPoint kSound{833, 66};
constexpr platform::CGPoint kMusic{957.95f, 66};

class PanelMenuTest : public test::PanelTest {
protected:
    // Both helpers return null when no such child is under the level; the countdown test relies on
    // this to see the pause menu gone after Continue.
    PanelMenu* panel(GameLevel* level) { return childOf<PanelMenu>(level); }
    GameMenu* pauseMenu(GameLevel* level) { return childOf<GameMenu>(level); }
};

// Worked count: 999 at start, 998 after 0.4 s; two paused seconds leave it at 998; 0.4 s after
// Continue gives 997; then 997 ticks of 0.4 s bring it to exactly 0.
TEST_F(PanelMenuTest, TheCountdownTicksEveryFourTenthsOfRunningGameAndStopsAtZero) {
    GameLevel* level = startLevel("Rome", 3);
    PanelMenu* countdown = panel(level);
    ASSERT_TRUE(countdown);
    EXPECT_EQ("999", countdown->labelTime()->string());
    runFor(0.4);
    EXPECT_EQ(998, countdown->timeScore());
    EXPECT_EQ("998", countdown->labelTime()->string());

    tap(kMenuButton);  // the pause menu: the game stands still
    ASSERT_TRUE(pauseMenu(level));
    runFor(2);
    EXPECT_EQ(998, level->timeScore());
    tap(kContinue);
    EXPECT_EQ(nullptr, pauseMenu(level));
    runFor(0.4);
    EXPECT_EQ(997, level->timeScore());

    auto* scheduler = nimbrel2d::CCScheduler::sharedScheduler();
    // Ticking the shared scheduler directly runs the countdown's schedule without drawing frames,
    // which keeps almost 400 seconds of game time fast.
    for (int tick = 0; tick < 997; ++tick) scheduler->tick(0.4f);
    EXPECT_EQ(0, countdown->timeScore());
    EXPECT_EQ("0", countdown->labelTime()->string());
    // Five more ticks past zero must leave the score at 0, so the count never goes negative.
    for (int tick = 0; tick < 5; ++tick) scheduler->tick(0.4f);
    EXPECT_EQ(0, countdown->timeScore());
}

TEST_F(PanelMenuTest, TheSwitchesOfThePauseMenuClickWhenSoundIsOnAfterTheChange) {
    GameLevel* level = startLevel("Bonus", 3);
    tap(kMenuButton);
    GameMenu* menu = pauseMenu(level);
    ASSERT_TRUE(menu);
    EXPECT_EQ(1, clicks());
    // The child at index 3 of the menu's inner menu is taken as the sound switch; its normal image
    // is checked after every row below.
    auto* soundButton =
        dynamic_cast<nimbrel2d::CCMenuItemSprite*>(menu->menu()->children()->objectAtIndex(3));
    ASSERT_TRUE(soundButton);

    // Rows apply in order and each holds the state after its tap, so later rows start from earlier
    // ones: sound off, then music off (volume 0), then sound on, then music on (volume 1). The
    // click count only rises when sound is on after the tap, starting from the 1 click of opening
    // the menu.
    const struct {
        platform::CGPoint button;
        int clicks;
        bool soundOn, musicOn;
        float musicVolume;
        const char* soundImage;
    } taps[] = {
        {kSound, 1, false, true, 1.0f, "SoundButtonDisabled.png"},  // switched off: no click
        {kMusic, 1, false, false, 0.0f, "SoundButtonDisabled.png"},
        {kSound, 2, true, false, 0.0f, "SoundButton.png"},  // switched on: one click
        {kMusic, 3, true, true, 1.0f, "SoundButton.png"},   // music clicks whenever sound is on
    };
    auto* sound = nimbrelsound::SimpleAudioEngine::sharedEngine();
    for (const auto& t : taps) {
        tap(t.button);
        EXPECT_EQ(t.clicks, clicks());
        EXPECT_EQ(t.soundOn, GameMechanics::isSoundOn());
        EXPECT_EQ(t.musicOn, GameMechanics::isMusicOn());
        EXPECT_FLOAT_EQ(t.musicVolume, sound->backgroundMusicVolume());
        EXPECT_TRUE(shows(soundButton->normalImage(), t.soundImage));
    }
}

// Tapping an exit must unpause the director and mark the level as being left; two frames later a
// 0.3 s fade runs into a LoadingScene that names the target screen.
TEST_F(PanelMenuTest, ThePauseMenuLeavesForTheRoomOrTheMainMenuThroughTheLoadingScene) {
    const struct {
        platform::CGPoint button;
        ScreenName screen;
    } exits[] = {{{512, 371}, ScreenName::CivilizationRoom}, {{512, 226.5f}, ScreenName::MainMenu}};
    for (const auto& exit : exits) {
        SCOPED_TRACE(screenNameText(exit.screen));
        // Resetting the room to Rome for each exit lets the check below tell them apart: the room
        // exit stores the level's civilization, Inca, while the main-menu exit leaves Rome.
        GameMechanics::setCivilizationRoom("Rome");
        GameLevel* level = startLevel("Inca", 9);
        tap(kMenuButton);
        tap(exit.button);
        EXPECT_FALSE(director()->isPaused());
        EXPECT_TRUE(level->isBeingLeft());
        runFrames(2);
        auto* fade = runningFade();
        ASSERT_TRUE(fade);
        EXPECT_FLOAT_EQ(0.3f, fade->duration());
        auto* loading = dynamic_cast<LoadingScene*>(fade->inScene());
        ASSERT_TRUE(loading);
        EXPECT_EQ(exit.screen, loading->newScene());
        EXPECT_EQ(exit.screen == ScreenName::CivilizationRoom ? "Inca" : "Rome",
                  GameMechanics::civilizationRoom());
        // Two seconds let the fade and the loading scene run before the next exit starts another
        // level.
        runFor(2);
    }
}

TEST_F(PanelMenuTest, ThePauseMenuNamesTheLevelAndTheBonusRoomIsChina) {
    // A stored final score of 1234 under this key must appear on the pause menu as the level's
    // best score.
    platform::Preferences::standard().setObject("Bonus3_finalScore", platform::Value(1234));
    GameLevel* level = startLevel("Bonus", 3);
    tap(kMenuButton);
    GameMenu* menu = pauseMenu(level);
    ASSERT_TRUE(menu);
    std::vector<std::string> texts;
    nimbrel2d::CCArray* kids = menu->children();
    // Labels are collected in child order, so the expected list also fixes that the level's name
    // comes before the best score.
    for (unsigned i = 0; i < kids->count(); ++i) {
        if (auto* label = dynamic_cast<nimbrel2d::CCLabelTTF*>(kids->objectAtIndex(i)))
            texts.push_back(label->string());
    }
    EXPECT_EQ((std::vector<std::string>{"China 3", "BEST SCORE 1234"}), texts);
}

// Restart gives one click and, three frames later, a different shared level with the same number
// 4, placed straight under the running scene rather than behind a loading scene; an empty graphics
// call list means no graphics were loaded or removed.
TEST_F(PanelMenuTest, RestartReplacesTheLevelAtOnceWithoutTheLoadingSceneKeepingItsGraphics) {
    GameLevel* level = startLevel("Vikings", 4);
    // Holding a Ref keeps the first level alive after it is replaced, so isBeingLeft can still be
    // asked of it.
    platform::Ref<GameLevel> first = level;
    tap(kRestartButton);
    EXPECT_EQ(1, clicks());
    runFrames(3);
    GameLevel* second = GameLevel::sharedLevel();
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second);
    EXPECT_TRUE(first->isBeingLeft());
    EXPECT_EQ(director()->runningScene(), second->parent());
    EXPECT_TRUE(graphics.calls.empty());
    EXPECT_EQ(4, second->levelNumber());
}

TEST_F(PanelMenuTest, ASwipeOfTwoHundredPointsLeavesATrailOfWhichSixtyOutliveAFrame) {
    GameLevel* level = startLevel("Rome", 5);
    auto* trail = childOf<FingerTrail>(level);
    ASSERT_TRUE(trail);
    swipe({300, 600}, {500, 600});
    // A 200-point swipe leaves 102 trail points at once; one frame later the trail is cut back to
    // FingerTrail::kMaxPoints.
    EXPECT_EQ(102u, trail->points().size());
    runFrames(1);
    EXPECT_EQ(FingerTrail::kMaxPoints, trail->points().size());
}

TEST_F(PanelMenuTest, DiamondsAppearInTheirSlotsAndKeepTheirLastFrame) {
    GameLevel* level = startLevel("Rome", 2);
    // Two collected diamonds fill two slots; after one second each slot's sprite shows the final
    // frame DiamondAppear9.png, found in child order, first slot at x 526.93 and the second at
    // (579, 34).
    level->diamondWasCollected();
    level->diamondWasCollected();
    runFor(1);
    std::vector<platform::CGPoint> slots;
    nimbrel2d::CCArray* kids = panel(level)->children();
    for (unsigned i = 0; i < kids->count(); ++i) {
        auto* sprite = dynamic_cast<nimbrel2d::CCSprite*>(kids->objectAtIndex(i));
        if (sprite && shows(sprite, "DiamondAppear9.png")) slots.push_back(sprite->position());
    }
    ASSERT_EQ(2u, slots.size());
    EXPECT_FLOAT_EQ(526.93f, slots[0].x);
    EXPECT_FLOAT_EQ(579, slots[1].x);
    EXPECT_FLOAT_EQ(34, slots[1].y);
}

}  // namespace
