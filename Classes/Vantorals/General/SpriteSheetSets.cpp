#include "Classes/Vantorals/General/SpriteSheetSets.h"

#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/Log.h"

namespace vantorals {

using nimbrel2d::CCSpriteFrameCache;
using nimbrel2d::CCTextureCache;
using nimbrelsound::SimpleAudioEngine;

namespace {

CCSpriteFrameCache* frames() { return CCSpriteFrameCache::sharedSpriteFrameCache(); }
CCTextureCache* textures() { return CCTextureCache::sharedTextureCache(); }

}  // namespace

void SpriteSheetSets::initLoadGraphicsAndSounds() {
    frames()->addSpriteFramesWithFile("MenuSheet.plist");
    frames()->addSpriteFramesWithFile("LevelMapSheet.plist");
    for (const char* image :
         {"MarrowfeldSplash.png", "MainMenuBackground.png", "ConfirmResetProgressText.png"})
        textures()->addImage(image);
    SimpleAudioEngine::sharedEngine()->preloadEffect("Button.mp3");
}

void SpriteSheetSets::loadMenuGraphics() { frames()->addSpriteFramesWithFile("MenuSheet.plist"); }

void SpriteSheetSets::removeMenuGraphics() { removeSheet("MenuSheet"); }

void SpriteSheetSets::loadLevelMapGraphics() { frames()->addSpriteFramesWithFile("LevelMapSheet.plist"); }

void SpriteSheetSets::removeLevelMapGraphics() { removeSheet("LevelMapSheet"); }

void SpriteSheetSets::removeSheet(const std::string& sheet) {
    frames()->removeSpriteFramesFromFile(sheet + ".plist");
    textures()->removeTextureForKey(sheet + ".png");
    textures()->removeUnusedTextures();
}

void SpriteSheetSets::loadGameGraphics(const std::string& civilization) {
    cachedGameGraphics_ = nimbrel2d::CCLayer::node();
    for (const char* image : {"chain.png", "rope.png", "DarknessBackground.png"}) {
        if (nimbrel2d::CCSprite* sprite = nimbrel2d::CCSprite::spriteWithFile(image))
            cachedGameGraphics_->addChild(sprite);
        else
            platform::logMessage("GameMechanics: no image %s to keep loaded", image);
    }
    SimpleAudioEngine::sharedEngine()->unloadEffect("MainMenuMusic.mp3");
    frames()->addSpriteFramesWithFile(civilization + "GraphicsSheet.plist");
    frames()->addSpriteFramesWithFile("GameSheet.plist");
    frames()->addSpriteFramesWithFile("GameSheet2.plist");
}

void SpriteSheetSets::removeGameGraphics() {
    cachedGameGraphics_ = nullptr;
    for (const char* music : {"RomeMusic.mp3", "VikingsMusic.mp3", "IncaMusic.mp3"})
        SimpleAudioEngine::sharedEngine()->unloadEffect(music);
    purgeAllGraphicsFromCache();
}

void SpriteSheetSets::purgeAllGraphicsFromCache() {
    CCTextureCache::purgeSharedTextureCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
}

void SpriteSheetSets::loadAnimSpriteSheetInCache(const std::string& name) {
    frames()->addSpriteFramesWithFile(name + "Animation.plist");
}

void SpriteSheetSets::removeAnimSpriteSheetFromCache(const std::string& name) {
    frames()->removeSpriteFramesFromFile(name + "Animation.plist");
    textures()->removeTextureForKey(name + "Animation.png");
}

}  // namespace vantorals
