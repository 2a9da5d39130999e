#include "Classes/Vantorals/General/Scenes/FinalScreen.h"

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelOrder.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLayerColor.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTexture2D.h"
#include "libs/nimbrel2d/CCTextureCache.h"

namespace vantorals {

namespace {
constexpr float kSlideShowing = 3.5f, kPanning = 2.5f, kFadeToBlack = 1.0f;
constexpr int kFadeZ = 100;
}  // namespace

nimbrel2d::CCScene* FinalScreen::scene() { return ScreenArt::sceneWith(FinalScreen::node()); }

void FinalScreen::onEnterTransitionDidFinish() {
    CCLayer::onEnterTransitionDidFinish();
    ScreenRegistry::announceRunning(ScreenName::FinalScreen);
}

bool FinalScreen::init() {
    if (!CCLayer::init()) return false;
    ScreenArt::resumeDirector();
    setIsTouchEnabled(true);
    const platform::CGSize size = ScreenArt::winSize();
    slide1_ = ScreenArt::file("FinalScreenSlide1.jpg");
    slide1_->setPosition({slide1_->contentSize().width / 2, size.height / 2});
    addChild(slide1_);
    int diamonds = 0;
    for (const char* civilization : {"Rome", "Vikings", "Inca"}) {
        diamonds += GameMechanics::getCivilizationDiamondsCollected(civilization);
    }
    if (diamonds != LevelOrder::civilizationsDiamondCount()) {
        nimbrel2d::CCSprite* gemsLeft = ScreenArt::file("FInalScreenGemsLeftText.png");
        gemsLeft->setPosition(oMacros::m_ccp_SCALE_POS_X(819, 280));
        slide1_->addChild(gemsLeft);
    }
    schedule(schedule_selector(FinalScreen::showSlide2), kSlideShowing);
    GameMechanics::playMusic("ComicsMusic.mp3", false);
    return true;
}

FinalScreen::~FinalScreen() {
    auto* cache = nimbrel2d::CCTextureCache::sharedTextureCache();
    cache->removeTextureForKey("FinalScreenSlide1.jpg");
    cache->removeTextureForKey("FinalScreenSlide2.jpg");
}

void FinalScreen::showSlide2(nimbrel2d::ccTime) {
    unschedule(schedule_selector(FinalScreen::showSlide2));
    slide1_->runAction(nimbrel2d::CCSequence::actions(
        nimbrel2d::CCMoveTo::actionWithDuration(
            kPanning, {oMacros::m_MULTIPLIER_IPHONE_IPAD(40), slide1_->position().y}),
        nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(FinalScreen::slide2IsShowed))));
}

void FinalScreen::slide2IsShowed() { schedule(schedule_selector(FinalScreen::showSlide3), kSlideShowing); }

void FinalScreen::showSlide3(nimbrel2d::ccTime) {
    unschedule(schedule_selector(FinalScreen::showSlide3));
    // The first picture leaves by the second one's width, so the two stay joined as they move.
    auto* picture = nimbrel2d::CCTextureCache::sharedTextureCache()->addImage("FinalScreenSlide2.jpg");
    const float width = picture ? picture->contentSize().width : 0;
    slide2_ = ScreenArt::slideInFromRight(this, "FinalScreenSlide2.jpg", slide1_, width, kPanning, this,
                                          callfunc_selector(FinalScreen::slide3IsShowed));
}

void FinalScreen::slide3IsShowed() {
    removeChild(slide1_, true);
    slide1_ = nullptr;
    const platform::CGSize size = ScreenArt::winSize();
    slide2_->setPosition({size.width / 2, size.height / 2});
    schedule(schedule_selector(FinalScreen::comicsIsEnded), kSlideShowing);
}

void FinalScreen::comicsIsEnded(nimbrel2d::ccTime) {
    unscheduleAllSelectors();
    showFadeOut();
}

void FinalScreen::ccTouchesEnded(const platform::TouchSet&, platform::Event*) { showFadeOut(); }

void FinalScreen::showFadeOut() {
    if (isLeaving_) return;
    isLeaving_ = true;
    setIsTouchEnabled(false);
    unscheduleAllSelectors();
    for (nimbrel2d::CCSprite* slide : {slide1_, slide2_}) {
        if (slide) slide->stopAllActions();
    }
    const platform::CGSize size = ScreenArt::winSize();
    auto* shade = nimbrel2d::CCLayerColor::layerWithColor({0, 0, 0, 0}, size.width, size.height);
    addChild(shade, kFadeZ);
    shade->runAction(nimbrel2d::CCSequence::actions(
        nimbrel2d::CCFadeIn::actionWithDuration(kFadeToBlack),
        nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(FinalScreen::loadNextScene))));
}

void FinalScreen::loadNextScene() {
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(
        LoadingScene::sceneWithOldScene(ScreenName::FinalScreen, ScreenName::LevelMap, true));
}

}  // namespace vantorals
