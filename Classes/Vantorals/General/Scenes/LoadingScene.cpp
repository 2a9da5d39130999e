/*
 * Carries out one screen change as a scene of its own. The old and new screen pick a row of the
 * switch table; construction checks that the row exists before allocating, and init keeps a
 * pointer to it. When the entering fade has finished, one update runs the row's graphics steps in
 * order and fades the director to the row's screen, or to the intro. Init can add the centred
 * loading picture, and it releases the shared level at once when the old screen is a level.
 */
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/Scenes/ScreenGraphics.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "Classes/Vantorals/General/Scenes/ScreenSwitchTable.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "platform/foundation/Assert.h"

namespace vantorals {

namespace {

// Turns one table step into a single texture-cache or ScreenGraphics call. The init loading
// picture is dropped by its cache key. With no default branch, a step not listed here does
// nothing.
void runStep(GraphicsStep step, ScreenGraphics& graphics) {
    auto* textures = nimbrel2d::CCTextureCache::sharedTextureCache();
    switch (step) {
        case GraphicsStep::RemoveInitLoadingImage:
            textures->removeTextureForKey("GameInitLoadingImage.png");
            break;
        case GraphicsStep::RemoveUnusedTextures:
            textures->removeUnusedTextures();
            break;
        case GraphicsStep::RemoveMenuGraphics:
            graphics.removeMenuGraphics();
            break;
        case GraphicsStep::LoadMenuGraphics:
            graphics.loadMenuGraphics();
            break;
        case GraphicsStep::RemoveLevelMapGraphics:
            graphics.removeLevelMapGraphics();
            break;
        case GraphicsStep::LoadLevelMapGraphics:
            graphics.loadLevelMapGraphics();
            break;
        case GraphicsStep::PurgeAllGraphics:
            graphics.purgeAllGraphicsFromCache();
            break;
        case GraphicsStep::LoadGameGraphics:
            graphics.loadGameGraphics();
            break;
        case GraphicsStep::RemoveGameGraphics:
            graphics.removeGameGraphics();
            break;
    }
}

// init stores the returned reference as switch_ and reads it again in the later update, so the
// table row must outlive the scene.
const ScreenSwitch& switchFor(ScreenName oldScene, ScreenName newScene) {
    const ScreenSwitch* found = findScreenSwitch(oldScene, newScene);
    PF_ASSERT(found, "LoadingScene: no switch from %s to %s", screenNameText(oldScene),
              screenNameText(newScene));
    return *found;
}

}  // namespace

LoadingScene* LoadingScene::sceneWithOldScene(ScreenName oldScene, ScreenName newScene, bool showLoading) {
    switchFor(oldScene, newScene);  // before anything is made
    auto* scene = new LoadingScene;
    return platform::autoreleaseIfInitialised(scene,
                                              scene->initWithOldScene(oldScene, newScene, showLoading));
}

bool LoadingScene::initWithOldScene(ScreenName oldScene, ScreenName newScene, bool showLoading) {
    // Taken before CCScene::init, so switch_ is set even when init fails and returns false.
    switch_ = &switchFor(oldScene, newScene);
    if (!CCScene::init()) return false;
    oldScene_ = oldScene;
    newScene_ = newScene;
    if (showLoading) {
        if (nimbrel2d::CCSprite* picture = nimbrel2d::CCSprite::spriteWithFile("LoadingScreen.png")) {
            platform::CGSize size = nimbrel2d::CCDirector::sharedDirector()->winSize();
            picture->setPosition({size.width / 2, size.height / 2});
            addChild(picture);
        }
    }
    // Runs when the loading scene is built, before the fade into it starts, not when the old
    // screen leaves.
    if (oldScene == ScreenName::GameLevel) GameLevel::releaseSharedLevelPointer();
    return true;
}

void LoadingScene::onEnterTransitionDidFinish() {
    CCScene::onEnterTransitionDidFinish();
    // Scheduling only now keeps the cache work out of the fade into this scene; the update comes
    // on the next frame.
    scheduleUpdate();
}

void LoadingScene::update(nimbrel2d::ccTime) {
    // scheduleUpdate would call update every frame, so it is cancelled first and the switch runs
    // exactly once.
    unscheduleAllSelectors();
    cleanTheOldSceneAndLoadNewOne();
}

void LoadingScene::cleanTheOldSceneAndLoadNewOne() {
    ScreenGraphics& graphics = ScreenGraphics::shared();
    // If the row asks for the intro and the selected level is the first of Rome, LoadGameGraphics
    // is skipped and the intro is shown in place of the row's screen.
    const bool intro = switch_->introBeforeFirstOfRome && graphics.selectedLevelIsFirstOfRome();
    for (GraphicsStep step : switch_->steps) {
        // The intro's own switch loads the game graphics when it hands over.
        if (intro && step == GraphicsStep::LoadGameGraphics) continue;
        runStep(step, graphics);
    }
    // The fade length comes from the row, so each screen pair can fade at its own speed.
    nimbrel2d::CCScene* next = ScreenRegistry::sceneFor(intro ? ScreenName::Intro : switch_->shows);
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(
        nimbrel2d::CCTransitionFade::transitionWithDuration(switch_->fade, next));
}

}  // namespace vantorals
