/*
 * Radial wipe: onEnter renders the outgoing scene into a window-sized texture and hands the scenes
 * over to the incoming one at once. A progress timer showing that image then sweeps from 100 to 0
 * percent over the duration and calls finish. onExit removes the timer by its tag, and the
 * clockwise subclass changes only the sweep type.
 */
#include "libs/nimbrel2d/CCTransitionRadial.h"

#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionProgressTimer.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCProgressTimer.h"
#include "libs/nimbrel2d/CCRenderTexture.h"
#include "libs/nimbrel2d/CCSprite.h"

namespace nimbrel2d {

void CCTransitionRadialCCW::onEnter() {
    CCTransitionScene::onEnter();
    const CGSize size = CCDirector::sharedDirector()->winSize();
    CCRenderTexture* image =
        CCRenderTexture::renderTextureWithWidth(static_cast<int>(size.width), static_cast<int>(size.height));
    if (image) {
        // Opaque black first, so whatever the outgoing scene leaves undrawn still covers the
        // incoming scene until the wipe passes over it.
        image->clear(0, 0, 0, 1);
        image->begin();
        if (outScene_) outScene_->visit();
        image->end();
    }
    // From here the scenes show only the incoming one.
    hideOutShowIn();
    CCProgressTimer* wipe =
        image ? CCProgressTimer::progressWithTexture(image->sprite()->texture()) : nullptr;
    if (!wipe) {
        finish();  // nothing to wipe: the new scene takes over at once
        return;
    }
    // The image's rows are the framebuffer's, bottom-up.
    wipe->sprite()->setFlipY(true);
    wipe->setType(radialType());
    // Starting full, the first frame looks exactly like the outgoing scene.
    wipe->setPercentage(100);
    wipe->setPosition({size.width / 2, size.height / 2});
    wipe->setAnchorPoint({0.5f, 0.5f});
    wipe->runAction(CCSequence::actions(
        CCProgressFromTo::actionWithDuration(duration_, 100, 0),
        CCCallFunc::actionWithTarget(this, callfunc_selector(CCTransitionScene::finish), "finish")));
    addChild(wipe, 2, kSceneRadial);
}

void CCTransitionRadialCCW::onExit() {
    removeChildByTag(kSceneRadial, false);
    CCTransitionScene::onExit();
}

int CCTransitionRadialCCW::radialType() const { return kCCProgressTimerTypeRadialCCW; }

int CCTransitionRadialCW::radialType() const { return kCCProgressTimerTypeRadialCW; }

}  // namespace nimbrel2d
