/*
 * Runs a story screen as a timer loop. init puts up the first slide and schedules slideTimeIsOver
 * after script_.showing seconds. Each time-out unschedules itself and asks the subclass to start
 * the next move. That move's end, through slideCameIn or moveEnded, schedules the next time-out.
 * When no move is left, or on a touch, leave stops everything once and calls the subclass's
 * fadeOut, which ends in goToNextScene.
 */
#include "Classes/Vantorals/General/Scenes/SlideShow.h"

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTextureCache.h"

namespace vantorals {

bool SlideShow::init() {
    if (!CCLayer::init()) return false;
    ScreenArt::resumeDirector();
    setIsTouchEnabled(true);
    showFirstSlide();
    // A repeating timer, but slideTimeIsOver unschedules it at once, so each scheduling yields one
    // time-out.
    schedule(schedule_selector(SlideShow::slideTimeIsOver), script_.showing);
    GameMechanics::playMusic(script_.music, false);
    return true;
}

SlideShow::~SlideShow() {
    auto* cache = nimbrel2d::CCTextureCache::sharedTextureCache();
    // Every picture the script lists is dropped from the texture cache when the screen is
    // destroyed.
    for (const std::string& picture : script_.pictures) cache->removeTextureForKey(picture);
}

void SlideShow::onEnterTransitionDidFinish() {
    CCLayer::onEnterTransitionDidFinish();
    ScreenRegistry::announceRunning(script_.name);
}

void SlideShow::ccTouchesEnded(const platform::TouchSet&, platform::Event*) { leave(); }

void SlideShow::slideTimeIsOver(nimbrel2d::ccTime) {
    unschedule(schedule_selector(SlideShow::slideTimeIsOver));
    // Post-increment numbers the moves from 0. With two moves, the time-outs ask for moves 0, 1
    // and 2, and the third answers false and leads to leave.
    if (!startMove(nextMove_++)) leave();
}

void SlideShow::moveEnded() { schedule(schedule_selector(SlideShow::slideTimeIsOver), script_.showing); }

void SlideShow::slideCameIn() {
    // Cleanup stops the pushed-out slide's actions as it is removed.
    removeChild(shown_, true);
    // incoming_ is cleared so stopShowing only touches slides still in play.
    shown_ = std::exchange(incoming_, nullptr);
    const platform::CGSize size = ScreenArt::winSize();
    shown_->setPosition({size.width / 2, size.height / 2});
    moveEnded();
}

nimbrel2d::CCSprite* SlideShow::putUp(const std::string& file) {
    const platform::CGSize size = ScreenArt::winSize();
    shown_ = ScreenArt::file(file);
    shown_->setPosition({size.width / 2, size.height / 2});
    addChild(shown_);
    return shown_;
}

void SlideShow::slideIn(const std::string& file, float shift) {
    incoming_ = ScreenArt::slideInFromRight(this, file, shown_, shift, script_.moving, this,
                                            callfunc_selector(SlideShow::slideCameIn));
}

void SlideShow::pan(platform::CGPoint position) {
    shown_->runAction(nimbrel2d::CCSequence::actions(
        nimbrel2d::CCMoveTo::actionWithDuration(script_.moving, position),
        nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(SlideShow::moveEnded))));
}

bool SlideShow::stopShowing() {
    // isLeaving_ makes only the first of a touch and the last time-out start the exit.
    if (isLeaving_) return false;
    isLeaving_ = true;
    setIsTouchEnabled(false);
    // Dropping the timer and the slides' actions keeps a pending time-out or move callback from
    // scheduling more showing behind the exit.
    unscheduleAllSelectors();
    for (nimbrel2d::CCSprite* slide : {shown_, incoming_}) {
        if (slide) slide->stopAllActions();
    }
    return true;
}

void SlideShow::leave() {
    if (stopShowing()) fadeOut();
}

void SlideShow::leaveAtOnce() {
    if (stopShowing()) goToNextScene();
}

void SlideShow::fadeThenGo(nimbrel2d::CCNode* node, nimbrel2d::CCFiniteTimeAction* fade) {
    node->runAction(nimbrel2d::CCSequence::actions(
        fade, nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(SlideShow::goToNextScene))));
}

void SlideShow::goToNextScene() {
    // Passes this screen's name and the next one's to the loading scene, which matches them
    // against the switch table.
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(
        LoadingScene::sceneWithOldScene(script_.name, script_.next, true));
}

}  // namespace vantorals
