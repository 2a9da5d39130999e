/*
 * Helpers every screen builds from: wrapping a layer in a scene, sprites from the frame cache or
 * bundle files, two-frame buttons, labels in the shared font, and two movement helpers. A missing
 * picture is logged and replaced by an empty sprite. Layout code can therefore continue, though
 * such a sprite has zero size.
 */
#include "Classes/Vantorals/General/Scenes/ScreenArt.h"

#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionEase.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/Log.h"

namespace vantorals::ScreenArt {

nimbrel2d::CCScene* sceneWith(nimbrel2d::CCNode* layer) {
    nimbrel2d::CCScene* scene = nimbrel2d::CCScene::node();
    scene->addChild(layer);
    return scene;
}

nimbrel2d::CCSprite* frame(const std::string& name) {
    // Looks the name up in the shared frame cache, so the sheet holding it must already be loaded.
    if (auto* found = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name)) {
        return nimbrel2d::CCSprite::spriteWithSpriteFrame(found);
    }
    platform::logMessage("=====> missing frame %s", name.c_str());
    return nimbrel2d::CCSprite::node();
}

nimbrel2d::CCSprite* file(const std::string& name) {
    if (auto* sprite = nimbrel2d::CCSprite::spriteWithFile(name)) return sprite;
    platform::logMessage("=====> missing image %s", name.c_str());
    return nimbrel2d::CCSprite::node();
}

nimbrel2d::CCMenuItemSprite* button(const std::string& normal, const std::string& pressed,
                                    platform::Object* target, nimbrel2d::SEL_MenuHandler selector) {
    // Both states go through frame(), so a missing frame yields a button with an empty state
    // rather than a failure.
    return nimbrel2d::CCMenuItemSprite::itemFromNormalSprite(frame(normal), frame(pressed), target, selector);
}

nimbrel2d::CCLabelTTF* label(const std::string& text, float size, nimbrel2d::ccColor3B colour) {
    auto* made = nimbrel2d::CCLabelTTF::labelWithString(text, kFont, size);
    made->setColor(colour);
    return made;
}

void slide(nimbrel2d::CCNode* node, float seconds, platform::CGPoint position) {
    // CCEaseIn raises time to the given rate, so a rate of 1 keeps the move's timing linear.
    node->runAction(nimbrel2d::CCEaseIn::actionWithAction(
        nimbrel2d::CCMoveTo::actionWithDuration(seconds, position), 1.0f));
}

nimbrel2d::CCSprite* slideInFromRight(nimbrel2d::CCNode* parent, const std::string& file,
                                      nimbrel2d::CCNode* outgoing, float shift, float seconds,
                                      platform::Object* target, nimbrel2d::SEL_CallFunc done) {
    const platform::CGSize size = winSize();
    nimbrel2d::CCSprite* incoming = ScreenArt::file(file);
    // The start x is the centre plus the whole picture width minus 1. For a 480-point picture in a
    // 480-point window that is 719, putting its left edge at 479, one point inside the right edge.
    incoming->setPosition({size.width / 2 + incoming->contentSize().width - 1, size.height / 2});
    parent->addChild(incoming);
    const platform::CGPoint from = outgoing->position();
    outgoing->runAction(nimbrel2d::CCSequence::actions(
        nimbrel2d::CCMoveTo::actionWithDuration(seconds, {from.x - shift, from.y}),
        nimbrel2d::CCCallFunc::actionWithTarget(target, done)));
    incoming->runAction(
        nimbrel2d::CCMoveTo::actionWithDuration(seconds, {size.width / 2 - 0.5f, incoming->position().y}));
    return incoming;
}

platform::CGSize winSize() { return nimbrel2d::CCDirector::sharedDirector()->winSize(); }

void resumeDirector() {
    auto* director = nimbrel2d::CCDirector::sharedDirector();
    // Resumes only a paused director.
    if (director->isPaused()) director->resume();
}

}  // namespace vantorals::ScreenArt
