#include "Classes/Vantorals/General/Scenes/Intro.h"

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTextureCache.h"

namespace vantorals {

namespace {
constexpr float kIntroShowing = 3.0f, kIntroSliding = 2.0f, kIntroFadeToBlack = 0.5f;
}

nimbrel2d::CCScene* Intro::scene() { return ScreenArt::sceneWith(Intro::node()); }

void Intro::onEnterTransitionDidFinish() {
    CCLayer::onEnterTransitionDidFinish();
    ScreenRegistry::announceRunning(ScreenName::Intro);
}

bool Intro::init() {
    if (!CCLayer::init()) return false;
    ScreenArt::resumeDirector();
    setIsTouchEnabled(true);
    const platform::CGSize size = ScreenArt::winSize();
    slide1_ = ScreenArt::file("IntroSlide1.jpg");
    slide1_->setPosition({size.width / 2, size.height / 2});
    addChild(slide1_);
    schedule(schedule_selector(Intro::showSlide2), kIntroShowing);
    GameMechanics::playMusic("ComicsMusic.mp3", false);
    return true;
}

Intro::~Intro() {
    auto* cache = nimbrel2d::CCTextureCache::sharedTextureCache();
    for (const char* slide : {"IntroSlide1.jpg", "IntroSlide2.jpg", "IntroSlide3.jpg"})
        cache->removeTextureForKey(slide);
}

void Intro::showSlide2(nimbrel2d::ccTime) {
    unschedule(schedule_selector(Intro::showSlide2));
    slide2_ = ScreenArt::slideInFromRight(this, "IntroSlide2.jpg", slide1_, slide1_->contentSize().width,
                                          kIntroSliding, this, callfunc_selector(Intro::slide2IsShowed));
}

void Intro::slide2IsShowed() { settle(slide1_, slide2_, schedule_selector(Intro::showSlide3)); }

void Intro::showSlide3(nimbrel2d::ccTime) {
    unschedule(schedule_selector(Intro::showSlide3));
    slide3_ = ScreenArt::slideInFromRight(this, "IntroSlide3.jpg", slide2_, slide2_->contentSize().width,
                                          kIntroSliding, this, callfunc_selector(Intro::slide3IsShowed));
}

void Intro::slide3IsShowed() { settle(slide2_, slide3_, schedule_selector(Intro::slide3End)); }

void Intro::settle(nimbrel2d::CCSprite*& gone, nimbrel2d::CCSprite* shown, nimbrel2d::SEL_SCHEDULE next) {
    removeChild(gone, true);
    gone = nullptr;
    const platform::CGSize size = ScreenArt::winSize();
    shown->setPosition({size.width / 2, size.height / 2});
    schedule(next, kIntroShowing);
}

void Intro::slide3End(nimbrel2d::ccTime) { gotoTheGame(); }

void Intro::ccTouchesEnded(const platform::TouchSet&, platform::Event*) {
    setIsTouchEnabled(false);
    gotoTheGame();
}

void Intro::gotoTheGame() {
    if (isLeaving_) return;
    isLeaving_ = true;
    unscheduleAllSelectors();
    for (nimbrel2d::CCSprite* slide : {slide1_, slide2_, slide3_}) {
        if (slide) slide->stopAllActions();
    }
    const platform::CGSize size = ScreenArt::winSize();
    nimbrel2d::CCSprite* black = ScreenArt::file("BlackSquare.png");
    if (black->contentSize().width > 0) black->setScale(size.width / black->contentSize().width);
    black->setPosition({size.width / 2, size.height / 2});
    black->setOpacity(0);
    addChild(black);
    black->runAction(nimbrel2d::CCSequence::actions(
        nimbrel2d::CCFadeIn::actionWithDuration(kIntroFadeToBlack),
        nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(Intro::onFadeInAnimEnd))));
}

void Intro::onFadeInAnimEnd() {
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(
        LoadingScene::sceneWithOldScene(ScreenName::Intro, ScreenName::GameLevel, true));
}

}  // namespace vantorals
