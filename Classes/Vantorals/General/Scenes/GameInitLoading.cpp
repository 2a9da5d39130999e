/*
 * Shows the start-up picture centred on the screen, loads the menus' graphics and sounds through
 * the shared graphics service on the first scheduled frame, then fades over 0.8 s to the scene
 * registered for the main menu.
 */
#include "Classes/Vantorals/General/Scenes/GameInitLoading.h"

#include "Classes/Vantorals/General/Scenes/ScreenGraphics.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTransition.h"

namespace vantorals {

nimbrel2d::CCScene* GameInitLoading::scene() {
    nimbrel2d::CCScene* scene = nimbrel2d::CCScene::node();
    scene->addChild(GameInitLoading::node());
    return scene;
}

bool GameInitLoading::init() {
    if (!CCLayer::init()) return false;
    if (nimbrel2d::CCSprite* picture = nimbrel2d::CCSprite::spriteWithFile("GameInitLoadingImage.png")) {
        platform::CGSize size = nimbrel2d::CCDirector::sharedDirector()->winSize();
        picture->setPosition({size.width / 2, size.height / 2});
        addChild(picture);
    }
    scheduleUpdate();
    return true;
}

// This runs on the first frame after init has put the picture up. Unscheduling first keeps the
// load and the scene change to a single call.
void GameInitLoading::update(nimbrel2d::ccTime) {
    unscheduleAllSelectors();
    ScreenGraphics::shared().initLoadGraphicsAndSounds();
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(nimbrel2d::CCTransitionFade::transitionWithDuration(
        0.8f, ScreenRegistry::sceneFor(ScreenName::MainMenu)));
}

}  // namespace vantorals
