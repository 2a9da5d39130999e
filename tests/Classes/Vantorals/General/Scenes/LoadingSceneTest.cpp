/*
 * Drives LoadingScene through each supported pair of screens and records what happens. It records
 * which graphics sets the scene unloads and loads, whether the texture cache dropped the start-up
 * picture or an unused texture, which screen it fades to, and how long the fade takes. Further
 * tests cover the intro detour before Rome's first level, the assertion for an unsupported pair,
 * releasing the shared level, the first start-up screen, and making screens through
 * ScreenRegistry. switchScreens leaves the next screen running, so the table rows run one after
 * another against a single director.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/Scenes/GameInitLoading.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "tests/Classes/RecordingHost.h"
#include "tests/Classes/ShellFixture.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"

using namespace vantorals;
using platform::Ref;
using S = vantorals::ScreenName;

namespace {

class LoadingSceneTest : public test::ShellTest {
protected:
    // A null shown means no fade was running after the three frames.
    struct Outcome {
        std::vector<std::string> calls;  // graphics sets, then what the texture cache lost
        const PlaceholderScreen* shown = nullptr;
        float fade = 0;
    };

    /// Runs the loading scene of the pair until it has faded towards the next screen. The texture
    /// cache holds the start-up picture (held elsewhere too) and a texture nothing holds, so the
    /// cache's own steps show in what it lost.
    Outcome switchScreens(S from, S to) {
        auto* textures = nimbrel2d::CCTextureCache::sharedTextureCache();
        // The start-up picture is also held by this Ref, while BlackSquare is held only by the
        // cache. Losing BlackSquare shows a purge of unused textures; losing the start-up picture
        // shows a removal by its name.
        Ref<nimbrel2d::CCTexture2D> held = textures->addImage("GameInitLoadingImage.png");
        textures->addImage("BlackSquare.png");
        // Cleared so that calls contains only this switch's graphics steps.
        graphics.calls.clear();
        director()->replaceScene(LoadingScene::sceneWithOldScene(from, to, true));
        // Three frames let the scene do its work and start its fade.
        runFrames(3);
        Outcome outcome;
        outcome.calls = graphics.calls;
        // The cache checks come after the graphics calls, so "unused dropped" is always last in
        // the list. ComicsScreen to GameLevel, for example, gives loadGameGraphics and then unused
        // dropped.
        if (!textures->textureForKey("GameInitLoadingImage.png"))
            outcome.calls.push_back("init picture dropped");
        if (!textures->textureForKey("BlackSquare.png")) outcome.calls.push_back("unused dropped");
        if (auto* fade = runningFade()) {
            outcome.shown = placeholderOf(fade->inScene());
            outcome.fade = fade->duration();
        }
        // For example, a fade of 0.8 runs for 0.9 s, so the next row starts from a screen that is
        // fully up.
        runFor(outcome.fade + 0.1);  // the next screen is up before the next switch
        return outcome;
    }
};

TEST_F(LoadingSceneTest, EachSwitchUnloadsAndLoadsItsSetsThenFadesToItsScreen) {
    // Both fade lengths occur: GameInitLoading to MainMenu, and any switch to ComicsScreen or
    // FinalScreen, fades in 0.4 s. The others take 0.8 s.
    const struct {
        S from, to;
        std::vector<std::string> calls;
        S shown;
        float fade;
    } rows[] = {
        {S::GameInitLoading, S::MainMenu, {"init picture dropped"}, S::MainMenu, 0.4f},
        {S::MainMenu, S::LevelMap, {"removeMenuGraphics", "loadLevelMapGraphics"}, S::LevelMap, 0.8f},
        {S::LevelMap, S::MainMenu, {"removeLevelMapGraphics", "loadMenuGraphics"}, S::MainMenu, 0.8f},
        {S::CivilizationRoom,
         S::GameLevel,
         {"purgeAllGraphicsFromCache", "loadGameGraphics"},
         S::GameLevel,
         0.8f},
        {S::Intro, S::GameLevel, {"purgeAllGraphicsFromCache", "loadGameGraphics"}, S::GameLevel, 0.8f},
        {S::GameLevel, S::GameLevel, {"unused dropped"}, S::GameLevel, 0.8f},
        {S::GameLevel,
         S::CivilizationRoom,
         {"removeGameGraphics", "loadLevelMapGraphics"},
         S::CivilizationRoom,
         0.8f},
        {S::GameLevel, S::MainMenu, {"removeGameGraphics", "loadMenuGraphics"}, S::MainMenu, 0.8f},
        {S::GameLevel, S::ComicsScreen, {"removeGameGraphics"}, S::ComicsScreen, 0.4f},
        {S::ComicsScreen, S::GameLevel, {"loadGameGraphics", "unused dropped"}, S::GameLevel, 0.8f},
        {S::ComicsScreen,
         S::CivilizationRoom,
         {"loadLevelMapGraphics", "unused dropped"},
         S::CivilizationRoom,
         0.8f},
        {S::ComicsScreen, S::LevelMap, {"loadLevelMapGraphics", "unused dropped"}, S::LevelMap, 0.8f},
        {S::GameLevel, S::FinalScreen, {"removeGameGraphics"}, S::FinalScreen, 0.4f},
        {S::FinalScreen, S::LevelMap, {"loadLevelMapGraphics", "unused dropped"}, S::LevelMap, 0.8f},
    };
    // An empty scene must be running first, because switchScreens replaces the running scene.
    director()->runWithScene(nimbrel2d::CCScene::node());
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(screenNameText(row.from)) + " -> " + screenNameText(row.to));
        Outcome outcome = switchScreens(row.from, row.to);
        EXPECT_EQ(row.calls, outcome.calls);
        ASSERT_TRUE(outcome.shown);
        EXPECT_EQ(row.shown, outcome.shown->name());
        EXPECT_FLOAT_EQ(row.fade, outcome.fade);
    }
}

TEST_F(LoadingSceneTest, TheFirstLevelOfRomeIsReachedThroughTheIntroWhichLoadsTheGameGraphics) {
    director()->runWithScene(nimbrel2d::CCScene::node());
    // With firstOfRome set, going from the room to the level only purges and then fades to Intro.
    // The following switch from Intro does the loading.
    graphics.firstOfRome = true;
    Outcome toIntro = switchScreens(S::CivilizationRoom, S::GameLevel);
    EXPECT_EQ(std::vector<std::string>{"purgeAllGraphicsFromCache"}, toIntro.calls);
    ASSERT_TRUE(toIntro.shown);
    EXPECT_EQ(S::Intro, toIntro.shown->name());

    Outcome toLevel = switchScreens(S::Intro, S::GameLevel);
    EXPECT_EQ((std::vector<std::string>{"purgeAllGraphicsFromCache", "loadGameGraphics"}), toLevel.calls);
    ASSERT_TRUE(toLevel.shown);
    EXPECT_EQ(S::GameLevel, toLevel.shown->name());
}

TEST_F(LoadingSceneTest, APairWithoutASwitchFailsNamingBothScreens) {
    // The message names both screens; the third argument makes no difference to the failure.
    EXPECT_ASSERTION(LoadingScene::sceneWithOldScene(S::MainMenu, S::GameLevel, true),
                     "LoadingScene: no switch from MainMenu to GameLevel");
    EXPECT_ASSERTION(LoadingScene::sceneWithOldScene(S::LevelMap, S::CivilizationRoom, false),
                     "LoadingScene: no switch from LevelMap to CivilizationRoom");
}

TEST_F(LoadingSceneTest, LeavingALevelLetsGoOfItFrozenWhenTheLoadingSceneIsMade) {
    test::RecordingHost host;
    // Making a GameLevel sets it as the shared level.
    Ref<GameLevel> level = GameLevel::node();
    ASSERT_EQ(level.get(), GameLevel::sharedLevel());
    // Just making the loading scene, before it runs, clears the shared level and marks the old
    // level as being left.
    Ref<LoadingScene> loading = LoadingScene::sceneWithOldScene(S::GameLevel, S::MainMenu, true);
    EXPECT_EQ(nullptr, GameLevel::sharedLevel());
    EXPECT_TRUE(level->isBeingLeft());
    // The level is cleaned up here by the test itself.
    level->cleanup();
}

TEST_F(LoadingSceneTest, TheFirstScreenLoadsTheMenusInItsFirstFrameAndFadesToTheMainMenu) {
    testsupport::LogCapture log;
    // The start-up screen loads menus and sounds in its first frame and then fades to MainMenu in
    // 0.8 s.
    director()->runWithScene(GameInitLoading::scene());
    runFrames(2);
    EXPECT_EQ(std::vector<std::string>{"initLoadGraphicsAndSounds"}, graphics.calls);
    auto* fade = runningFade();
    ASSERT_TRUE(fade);
    EXPECT_FLOAT_EQ(0.8f, fade->duration());
    ASSERT_TRUE(placeholderOf(fade->inScene()));
    EXPECT_EQ(S::MainMenu, placeholderOf(fade->inScene())->name());

    // After the fade the MainMenu placeholder logs that it runs, with no further graphics calls.
    runFor(1.0);
    EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), "==== MainMenu is running"),
              log.lines().end());
    EXPECT_EQ(std::vector<std::string>{"initLoadGraphicsAndSounds"}, graphics.calls);
}

TEST_F(LoadingSceneTest, ARegisteredScreenIsMadeByItsFactoryAndOthersByThePlaceholder) {
    int made = 0;
    ScreenRegistry::registerScreen(S::LevelMap, [&made] {
        ++made;
        return nimbrel2d::CCScene::node();
    });
    EXPECT_TRUE(ScreenRegistry::isRegistered(S::LevelMap));
    // Each call to sceneFor calls the factory once; an unregistered name is given a
    // PlaceholderScreen carrying that name.
    nimbrel2d::CCScene* map = ScreenRegistry::sceneFor(S::LevelMap);
    EXPECT_EQ(1, made);
    EXPECT_EQ(nullptr, placeholderOf(map));
    ASSERT_TRUE(placeholderOf(ScreenRegistry::sceneFor(S::FinalScreen)));
    EXPECT_EQ(S::FinalScreen, placeholderOf(ScreenRegistry::sceneFor(S::FinalScreen))->name());
}

}  // namespace
