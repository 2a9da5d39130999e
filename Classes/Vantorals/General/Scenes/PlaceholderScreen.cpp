/*
 * Wraps a placeholder layer in a fresh scene. Once the layer's entrance transition finishes, it
 * logs the screen name through ScreenRegistry, just as a real screen does.
 */
#include "Classes/Vantorals/General/Scenes/PlaceholderScreen.h"

#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "libs/nimbrel2d/CCScene.h"

namespace vantorals {

nimbrel2d::CCScene* PlaceholderScreen::scene(ScreenName name) {
    nimbrel2d::CCScene* scene = nimbrel2d::CCScene::node();
    auto* layer = new PlaceholderScreen(name);
    // When init fails, callers get nullptr rather than an empty scene.
    if (!platform::autoreleaseIfInitialised(layer, layer->init())) return nullptr;
    scene->addChild(layer);
    return scene;
}

void PlaceholderScreen::onEnterTransitionDidFinish() {
    CCLayer::onEnterTransitionDidFinish();
    ScreenRegistry::announceRunning(name_);
}

}  // namespace vantorals
