/*
 * Plays the end of the game as two slides through SlideShow: a wide picture shown from its left
 * edge and panned, then the last slide brought in by slideIn. A note about diamonds still to find
 * is added onto the wide picture when the three civilizations' collected diamonds fall short of
 * the total. It ends by fading a black layer in over the scene before leaving for the levels map.
 */
#include "Classes/Vantorals/General/Scenes/FinalScreen.h"

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelOrder.h"
#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCLayerColor.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/CCTextureCache.h"

namespace vantorals {

namespace {
constexpr const char* kFinalWidePicture = "FinalScreenSlide1.jpg";
constexpr const char* kFinalLastSlide = "FinalScreenSlide2.jpg";
constexpr float kFinalFadeToBlack = 1.0f;
constexpr int kFinalFadeZ = 100;
}  // namespace

FinalScreen::FinalScreen()
    : SlideShow({.name = ScreenName::FinalScreen,
                 .next = ScreenName::LevelMap,
                 .showing = 3.5f,
                 .moving = 2.5f,
                 .music = "ComicsMusic.mp3",
                 .pictures = {kFinalWidePicture, kFinalLastSlide}}) {}

nimbrel2d::CCScene* FinalScreen::scene() { return ScreenArt::sceneWith(FinalScreen::node()); }

void FinalScreen::showFirstSlide() {
    nimbrel2d::CCSprite* picture = putUp(kFinalWidePicture);
    // Its left part shows first.
    picture->setPosition({picture->contentSize().width / 2, picture->position().y});
    int diamonds = 0;
    for (const char* civilization : {"Rome", "Vikings", "Inca"}) {
        diamonds += GameMechanics::getCivilizationDiamondsCollected(civilization);
    }
    if (diamonds != LevelOrder::civilizationsDiamondCount()) {
        nimbrel2d::CCSprite* gemsLeft = ScreenArt::file("FInalScreenGemsLeftText.png");
        gemsLeft->setPosition(oMacros::m_ccp_SCALE_POS_X(819, 280));
        // Added as a child of the picture, so it moves with it during the pan and the slide.
        picture->addChild(gemsLeft);
    }
}

bool FinalScreen::startMove(int index) {
    if (index == 0) {
        pan({oMacros::m_MULTIPLIER_IPHONE_IPAD(40), shownSlide()->position().y});
        return true;
    }
    // Only moves 0 and 1 do anything; any later index answers false and starts nothing.
    if (index > 1) return false;
    // The first picture leaves by the second one's width, so the two stay joined as they move.
    auto* picture = nimbrel2d::CCTextureCache::sharedTextureCache()->addImage(kFinalLastSlide);
    slideIn(kFinalLastSlide, picture ? picture->contentSize().width : 0);
    return true;
}

void FinalScreen::fadeOut() {
    const platform::CGSize size = ScreenArt::winSize();
    // Starts as fully transparent black, drawn above everything at z 100, so CCFadeIn darkens the
    // whole screen.
    auto* shade = nimbrel2d::CCLayerColor::layerWithColor({0, 0, 0, 0}, size.width, size.height);
    addChild(shade, kFinalFadeZ);
    fadeThenGo(shade, nimbrel2d::CCFadeIn::actionWithDuration(kFinalFadeToBlack));
}

}  // namespace vantorals
