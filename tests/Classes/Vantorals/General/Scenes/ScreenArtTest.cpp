// Every screen drawn on the headless view: its generated art where the screen places it, read back
// and compared with the pictures in the bundle (screenshots beside the build's bundle). Samples lie
// in the sky of the scenery, away from the edges of what it draws.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/CivilizationRoom.h"
#include "Classes/Vantorals/General/Scenes/ComicsScreen.h"
#include "Classes/Vantorals/General/Scenes/FinalScreen.h"
#include "Classes/Vantorals/General/Scenes/Intro.h"
#include "Classes/Vantorals/General/Scenes/LevelsMap.h"
#include "Classes/Vantorals/General/Scenes/MainMenu.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCSpriteFrame.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/FileLocations.h"
#include "platform/graphics/Image.h"
#include "tests/Classes/Vantorals/General/Scenes/ScreenFixture.h"

namespace vantorals::test {
namespace {

using platform::CGPoint;

testsupport::RGBA pixelOf(const platform::Image& image, int x, int y) {
    const std::uint8_t* p = image.raster().rgba.get() + (std::size_t(y) * image.width() + std::size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

/// A pixel of a loose picture of the bundle, counted from its top-left corner.
testsupport::RGBA filePixel(const std::string& file, int x, int y) {
    platform::Ref<platform::Image> image =
        platform::Image::imageWithContentsOfFile(platform::FileLocations::bundlePath() + "/" + file);
    if (!image) return {};
    return pixelOf(*image, x, y);
}

/// A pixel of a frame of a loaded sheet, counted from the frame's top-left corner.
testsupport::RGBA framePixel(const std::string& sheet, const std::string& frame, int x, int y) {
    nimbrel2d::CCSpriteFrame* found =
        nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    if (!found || found->rotated()) return {};
    const platform::CGRect rect = found->rectInPixels();
    return filePixel(sheet, int(rect.origin.x) + x, int(rect.origin.y) + y);
}

/// A picture's pixel drawn over another (straight alpha).
testsupport::RGBA over(testsupport::RGBA top, testsupport::RGBA under) {
    const auto mix = [&](std::uint8_t a, std::uint8_t b) {
        return std::uint8_t((a * top.a + b * (255 - top.a) + 127) / 255);
    };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

/// Where to look on the screen (GL points) and what the art holds there.
struct Sample {
    CGPoint at;
    std::function<testsupport::RGBA()> expected;
};

struct Screen {
    const char* name;
    std::function<nimbrel2d::CCScene*()> scene;
    std::vector<Sample> samples;
};

TEST_F(ScreenTest, EveryScreenShowsItsArtInPlace) {
    GameMechanics::setLevelCivilization("Rome");
    GameMechanics::setCivilizationRoom("Rome");
    const float k = oMacros::m_MULTIPLIER_IPHONE_IPAD(1);
    const std::vector<Screen> screens = {
        {"MainMenu",
         &MainMenu::scene,
         {{{1000, 400}, [] { return filePixel("MainMenuBackground.png", 1000, 368); }},
          // Under the cast's feet the menu's own ground, no shape of the cast's picture.
          {{240, 30}, [] { return filePixel("MainMenuBackground.png", 240, 738); }},
          {{130, 12}, [] { return filePixel("MainMenuBackground.png", 130, 756); }},
          {{512 - 60, 379}, [] { return framePixel("MenuSheet.png", "ButtonPlay.png", 140 - 75, 60); }}}},
        {"LevelsMap",
         &LevelsMap::scene,
         {{{20, 750}, [] { return framePixel("LevelMapSheet.png", "LevelsMapBack.png", 20, 18); }},
          {{81 * k - 110, 420},
           [] {
               return over(framePixel("LevelMapSheet.png", "RoomRome.png", 40, 200),
                           framePixel("LevelMapSheet.png", "LevelsMapBack.png", 62, 348));
           }}}},
        {"CivilizationRoom",
         &CivilizationRoom::scene,
         {{{1010, 755}, [] { return filePixel("RoomRomeBackground.png", 1010, 13); }}}},
        {"Intro", &Intro::scene, {{{900, 700}, [] { return filePixel("IntroSlide1.jpg", 900, 68); }}}},
        {"ComicsScreen",
         &ComicsScreen::scene,
         {{{900, 700}, [] { return filePixel("RomeCompleted.jpg", 900, 68); }}}},
        {"FinalScreen",
         &FinalScreen::scene,
         {{{100, 700}, [] { return filePixel("FinalScreenSlide1.jpg", 100, 68); }}}},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        show<nimbrel2d::CCLayer>(screen.scene());
        const testsupport::Pixels pixels = draw(screen.name);
        for (const Sample& sample : screen.samples) {
            SCOPED_TRACE(testing::Message() << sample.at.x << ", " << sample.at.y);
            EXPECT_TRUE(testsupport::colourNear(pixels.atGL(int(sample.at.x), int(sample.at.y)),
                                                sample.expected(), 12));
        }
    }
}

TEST_F(ScreenTest, EveryScreenResumesAPausedDirector) {
    const std::vector<std::function<nimbrel2d::CCScene*()>> scenes = {
        &MainMenu::scene, &LevelsMap::scene,    &CivilizationRoom::scene,
        &Intro::scene,    &ComicsScreen::scene, &FinalScreen::scene};
    for (size_t i = 0; i < scenes.size(); ++i) {
        SCOPED_TRACE(i);
        director()->pause();
        show<nimbrel2d::CCLayer>(scenes[i]());
        EXPECT_FALSE(director()->isPaused());
    }
}

TEST_F(ScreenTest, TheRegistryMakesEachScreenUnderItsName) {
    registerGameScreens();
    const auto made = [&](ScreenName name) {
        nimbrel2d::CCScene* scene = ScreenRegistry::sceneFor(name);
        return show<nimbrel2d::CCLayer>(scene);
    };
    EXPECT_TRUE(dynamic_cast<MainMenu*>(made(ScreenName::MainMenu)));
    EXPECT_TRUE(dynamic_cast<LevelsMap*>(made(ScreenName::LevelMap)));
    EXPECT_TRUE(dynamic_cast<CivilizationRoom*>(made(ScreenName::CivilizationRoom)));
    EXPECT_TRUE(dynamic_cast<Intro*>(made(ScreenName::Intro)));
    EXPECT_TRUE(dynamic_cast<ComicsScreen*>(made(ScreenName::ComicsScreen)));
    EXPECT_TRUE(dynamic_cast<FinalScreen*>(made(ScreenName::FinalScreen)));
}

}  // namespace
}  // namespace vantorals::test
