/*
 * Loads into and drops from the shared frame and texture caches the sprite sheets, pictures and
 * effects of the start-up, the menu, the levels map and a level. A sheet is a property list whose
 * frames are added, plus a picture of the same name that removal drops with them. One table of
 * start-up sheets and pictures feeds both the loader and startUpPictures, so the pictures prepared
 * in advance cover every one initLoadGraphicsAndSounds then loads. During a level three textures
 * are pinned by sprites on a kept layer. removeGameGraphics lets that layer go before it purges
 * both caches.
 */
#include "Classes/Vantorals/General/SpriteSheetSets.h"

#include <iterator>
#include <string>
#include <vector>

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

// What the start-up loads for the menu and the levels map: sheets (each a property list and the
// picture of its name) and pictures.
const char* const kStartUpSheets[] = {"MenuSheet", "LevelMapSheet"};
const char* const kStartUpPictures[] = {"MarrowfeldSplash.png", "MainMenuBackground.png",
                                        "ConfirmResetProgressText.png"};

}  // namespace

void SpriteSheetSets::initLoadGraphicsAndSounds() {
    // Each name is copied into a std::string so that + appends the suffix; a char pointer plus a
    // literal would not compile.
    for (const std::string sheet : kStartUpSheets) frames()->addSpriteFramesWithFile(sheet + ".plist");
    for (const char* image : kStartUpPictures) textures()->addImage(image);
    SimpleAudioEngine::sharedEngine()->preloadEffect("Button.mp3");
}

std::vector<std::string> SpriteSheetSets::startUpPictures() {
    std::vector<std::string> pictures{"Default.png", "GameInitLoadingImage.png"};
    for (const std::string sheet : kStartUpSheets) pictures.push_back(sheet + ".png");
    // The launch and loading pictures come first, then the sheets' pictures, then the loose ones,
    // matching the order initLoadGraphicsAndSounds loads them in.
    pictures.insert(pictures.end(), std::begin(kStartUpPictures), std::end(kStartUpPictures));
    return pictures;
}

void SpriteSheetSets::prepareStartUpGraphics() { textures()->prepareImages(startUpPictures()); }

void SpriteSheetSets::loadMenuGraphics() { frames()->addSpriteFramesWithFile("MenuSheet.plist"); }

void SpriteSheetSets::removeMenuGraphics() { removeSheet("MenuSheet"); }

void SpriteSheetSets::loadLevelMapGraphics() { frames()->addSpriteFramesWithFile("LevelMapSheet.plist"); }

void SpriteSheetSets::removeLevelMapGraphics() { removeSheet("LevelMapSheet"); }

void SpriteSheetSets::removeSheet(const std::string& sheet) {
    frames()->removeSpriteFramesFromFile(sheet + ".plist");
    textures()->removeTextureForKey(sheet + ".png");
    // This sweep reaches beyond this sheet: any texture left unheld by earlier removals goes too.
    textures()->removeUnusedTextures();
}

void SpriteSheetSets::loadGameGraphics(const std::string& civilization) {
    // A fresh layer on every call; the sprites added to it keep their textures loaded for as long
    // as the layer is held here.
    cachedGameGraphics_ = nimbrel2d::CCLayer::node();
    for (const char* image : {"chain.png", "rope.png", "DarknessBackground.png"}) {
        // A missing image is logged and skipped, so the level still loads without it.
        if (nimbrel2d::CCSprite* sprite = nimbrel2d::CCSprite::spriteWithFile(image))
            cachedGameGraphics_->addChild(sprite);
        else
            platform::logMessage("GameMechanics: no image %s to keep loaded", image);
    }
    // Drops the menu music from the engine's effect cache before the level's sheets are added.
    SimpleAudioEngine::sharedEngine()->unloadEffect("MainMenuMusic.mp3");
    frames()->addSpriteFramesWithFile(civilization + "GraphicsSheet.plist");
    frames()->addSpriteFramesWithFile("GameSheet.plist");
    frames()->addSpriteFramesWithFile("GameSheet2.plist");
}

void SpriteSheetSets::removeGameGraphics() {
    // Released before the purge, so the kept sprites no longer hold the chain, rope and darkness
    // textures.
    cachedGameGraphics_ = nullptr;
    for (const char* music : {"RomeMusic.mp3", "VikingsMusic.mp3", "IncaMusic.mp3"})
        SimpleAudioEngine::sharedEngine()->unloadEffect(music);
    purgeAllGraphicsFromCache();
}

void SpriteSheetSets::purgeAllGraphicsFromCache() {
    // Everything goes, the menu and map sheets included, so each screen's load call must run again
    // before that screen shows.
    CCTextureCache::purgeSharedTextureCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
}

void SpriteSheetSets::loadAnimSpriteSheetInCache(const std::string& name) {
    frames()->addSpriteFramesWithFile(name + "Animation.plist");
}

void SpriteSheetSets::removeAnimSpriteSheetFromCache(const std::string& name) {
    // Unlike removeSheet, this does not sweep other unused textures afterwards.
    frames()->removeSpriteFramesFromFile(name + "Animation.plist");
    textures()->removeTextureForKey(name + "Animation.png");
}

}  // namespace vantorals
