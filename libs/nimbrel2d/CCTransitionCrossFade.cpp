#include "libs/nimbrel2d/CCTransitionCrossFade.h"

#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLayerColor.h"
#include "libs/nimbrel2d/CCRenderTexture.h"
#include "libs/nimbrel2d/CCSprite.h"

namespace nimbrel2d {

namespace {

/// An image of the scene as the window shows it, centred in the window; nullptr when none can be made.
CCRenderTexture* imageOf(CCScene* scene, CGSize size) {
    CCRenderTexture* image =
        CCRenderTexture::renderTextureWithWidth(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!image) return nullptr;
    image->sprite()->setAnchorPoint({0.5f, 0.5f});
    image->setPosition({size.width / 2, size.height / 2});
    image->setAnchorPoint({0.5f, 0.5f});
    image->begin();
    if (scene) scene->visit();
    image->end();
    return image;
}

}  // namespace

void CCTransitionCrossFade::draw() {
    if (!getChildByTag(kSceneFade)) CCTransitionScene::draw();
}

void CCTransitionCrossFade::onEnter() {
    CCTransitionScene::onEnter();
    const CGSize size = CCDirector::sharedDirector()->winSize();
    CCRenderTexture* incoming = imageOf(inScene_.get(), size);
    CCRenderTexture* outgoing = incoming ? imageOf(outScene_.get(), size) : nullptr;
    if (!outgoing) {
        // Nothing to fade: the new scene takes over at once.
        hideOutShowIn();
        finish();
        return;
    }
    // The incoming image is added to what is below it, the outgoing one blended over it.
    incoming->sprite()->setBlendFunc({GL_ONE, GL_ONE});
    outgoing->sprite()->setBlendFunc({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    CCLayerColor* layer = CCLayerColor::layerWithColor({0, 0, 0, 0});
    layer->addChild(incoming);
    layer->addChild(outgoing);
    incoming->sprite()->setOpacity(255);
    outgoing->sprite()->setOpacity(255);
    outgoing->sprite()->runAction(CCSequence::actions(
        CCFadeTo::actionWithDuration(duration_, 0),
        CCCallFunc::actionWithTarget(this, callfunc_selector(CCTransitionScene::hideOutShowIn),
                                     "hideOutShowIn"),
        CCCallFunc::actionWithTarget(this, callfunc_selector(CCTransitionScene::finish), "finish")));
    addChild(layer, 2, kSceneFade);
}

void CCTransitionCrossFade::onExit() {
    removeChildByTag(kSceneFade, false);
    CCTransitionScene::onExit();
}

}  // namespace nimbrel2d
