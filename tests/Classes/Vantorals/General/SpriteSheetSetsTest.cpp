/*
 * Checks which sprite frames, textures and sounds GameMechanics puts into the shared caches and
 * takes out again: at start-up, for the menu and map screens, for one civilization's level, and
 * for animation sheets named one by one. Each test runs on a headless GL surface, with the bundle
 * path set to the build's folder and an autorelease pool of its own. Teardown ends GameMechanics,
 * drops the pool, ends the audio engine and purges both shared caches, so one test's sheets are
 * gone before the next test starts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "libs/NimbrelSound/CDAudioManager.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCLayer.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/GLFixture.h"
#include "tests/support/ScopedBundlePath.h"

namespace vantorals {
namespace {

using nimbrel2d::CCSpriteFrameCache;
using nimbrel2d::CCTextureCache;

/// The sheets the build generated, a GL surface for their textures, and empty caches after.
class SpriteSheetSetsTest : public testsupport::HeadlessGLTest {
protected:
    void SetUp() override {
        HeadlessGLTest::SetUp();
        // The pool is made after the GL surface exists. It is dropped in TearDown before the
        // caches are purged.
        pool_.emplace();
    }
    void TearDown() override {
        GameMechanics::end();
        pool_.reset();
        nimbrelsound::SimpleAudioEngine::end();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::purgeSharedTextureCache();
        HeadlessGLTest::TearDown();
    }

    static bool hasFrame(const std::string& name) {
        return CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name) != nullptr;
    }
    static bool hasTexture(const std::string& key) {
        return CCTextureCache::sharedTextureCache()->textureForKey(key) != nullptr;
    }

    testsupport::ScopedBundlePath bundle_{testsupport::bundleFolder()};
    std::optional<platform::AutoreleasePool> pool_;
};

TEST_F(SpriteSheetSetsTest, StartUpLoadsTheMenuAndMapSheetsTheirImagesAndTheButtonSound) {
    GameMechanics::initLoadGraphicsAndSounds();
    EXPECT_TRUE(hasFrame("ButtonPlay.png"));
    EXPECT_TRUE(hasFrame("LevelsMapBack.png"));
    for (const char* image :
         {"MarrowfeldSplash.png", "MainMenuBackground.png", "ConfirmResetProgressText.png"})
        EXPECT_TRUE(hasTexture(image)) << image;
    // The test's name says the button sound is loaded; it is expected to sit in sound buffer 0.
    EXPECT_TRUE(nimbrelsound::CDAudioManager::sharedManager()->soundEngine()->validateBufferId(0));
}

TEST_F(SpriteSheetSetsTest, ScreenSheetsComeAndGoWithTheirTexturesAndTheUnusedOnes) {
    // Each case pairs one screen's load and remove functions with a frame from its sheet and the
    // texture key of the sheet's image.
    struct Case {
        void (*load)();
        void (*remove)();
        std::string frame;
        std::string texture;
    };
    const Case cases[] = {
        {GameMechanics::loadMenuGraphics, GameMechanics::removeMenuGraphics, "ButtonPlay.png",
         "MenuSheet.png"},
        {GameMechanics::loadLevelMapGraphics, GameMechanics::removeLevelMapGraphics, "LevelsMapBack.png",
         "LevelMapSheet.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture);
        c.load();
        EXPECT_TRUE(hasFrame(c.frame));
        EXPECT_TRUE(hasTexture(c.texture));
        // Nothing holds this texture. The remove call is expected to clear unused textures as
        // well, not only the sheet's own texture.
        CCTextureCache::sharedTextureCache()->addImage("LoadingScreen.png");  // held by nothing
        // The sprite is held by `shown` while the remove call runs, so its texture counts as used
        // and must survive.
        platform::Ref<nimbrel2d::CCSprite> shown = nimbrel2d::CCSprite::spriteWithFile("BlackSquare.png");
        c.remove();
        EXPECT_FALSE(hasFrame(c.frame));
        EXPECT_FALSE(hasTexture(c.texture));
        EXPECT_FALSE(hasTexture("LoadingScreen.png"));
        EXPECT_TRUE(hasTexture("BlackSquare.png")) << "a texture on screen stays";
    }
}

TEST_F(SpriteSheetSetsTest, ALevelLoadsItsCivilizationsSheetAndKeepsItsTexturesUntilItGoes) {
    GameMechanics::setLevelCivilization("Vikings");
    GameMechanics::loadGameGraphics();
    EXPECT_TRUE(hasFrame("VikingsGround.png"));
    EXPECT_FALSE(hasFrame("RomeGround.png"));
    EXPECT_TRUE(hasFrame("Vantoral_red_30px.png"));
    EXPECT_TRUE(hasFrame("ShipVikings.png"));
    ASSERT_NE(nullptr, GameMechanics::cachedGameGraphics());
    // The cached game graphics node is expected to hold exactly 3 children after loadGameGraphics.
    EXPECT_EQ(3u, GameMechanics::cachedGameGraphics()->children()->count());
    // Emplacing destroys the old pool first, which releases what loading autoreleased. After that,
    // only objects still held keep their textures through removeUnusedTextures.
    pool_.emplace();  // only the held sprites keep their textures now
    CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    for (const char* image : {"chain.png", "rope.png", "DarknessBackground.png"})
        EXPECT_TRUE(hasTexture(image)) << image;

    GameMechanics::removeGameGraphics();
    EXPECT_EQ(nullptr, GameMechanics::cachedGameGraphics());
    EXPECT_FALSE(hasFrame("VikingsGround.png"));
    EXPECT_FALSE(hasFrame("Vantoral_red_30px.png"));
    EXPECT_FALSE(hasTexture("chain.png"));
}

TEST_F(SpriteSheetSetsTest, AnimationSheetsByName) {
    GameMechanics::loadAnimSpriteSheetInCache("Cannon");
    GameMechanics::loadAnimSpriteSheetInCache("Trampoline");
    EXPECT_TRUE(hasFrame("cannon1.png"));
    EXPECT_TRUE(hasFrame("cannon21.png"));
    EXPECT_TRUE(hasTexture("CannonAnimation.png"));

    GameMechanics::removeAnimSpriteSheetFromCache("Cannon");
    EXPECT_FALSE(hasFrame("cannon1.png"));
    EXPECT_FALSE(hasTexture("CannonAnimation.png"));
    EXPECT_TRUE(hasFrame("Trampoline5.png")) << "other sheets stay";

    // Removing a sheet that was never loaded must change nothing. The purge then clears the
    // Trampoline sheet that is still loaded.
    GameMechanics::removeAnimSpriteSheetFromCache("River");  // no such sheet: nothing happens
    GameMechanics::purgeAllGraphicsFromCache();
    EXPECT_FALSE(hasFrame("Trampoline5.png"));
    EXPECT_FALSE(hasTexture("TrampolineAnimation.png"));
}

}  // namespace
}  // namespace vantorals
