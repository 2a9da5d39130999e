#include "Classes/Vantorals/General/Scenes/ComicsScreen.h"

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
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {
constexpr float kShowing = 5.0f, kFadeOut = 1.0f;
const char* const kPictures[][2] = {
    {"Rome", "RomeCompleted.jpg"}, {"Vikings", "VikingsCompleted.jpg"}, {"Bonus", "BonusCompleted.jpg"}};
}  // namespace

nimbrel2d::CCScene* ComicsScreen::scene() { return ScreenArt::sceneWith(ComicsScreen::node()); }

std::string ComicsScreen::pictureFor(const std::string& civilization) {
    for (const auto& [name, picture] : kPictures) {
        if (civilization == name) return picture;
    }
    return {};
}

void ComicsScreen::onEnterTransitionDidFinish() {
    CCLayer::onEnterTransitionDidFinish();
    ScreenRegistry::announceRunning(ScreenName::ComicsScreen);
}

bool ComicsScreen::init() {
    if (!CCLayer::init()) return false;
    ScreenArt::resumeDirector();
    setIsTouchEnabled(true);
    const std::string civilization = GameMechanics::levelCivilization();
    const std::string picture = pictureFor(civilization);
    if (picture.empty()) {
        platform::logMessage("=====> no completion picture for %s", civilization.c_str());
    } else {
        const platform::CGSize size = ScreenArt::winSize();
        comicsScreen_ = ScreenArt::file(picture);
        comicsScreen_->setPosition({size.width / 2, size.height / 2});
        addChild(comicsScreen_);
    }
    schedule(schedule_selector(ComicsScreen::timeIsOver), kShowing);
    GameMechanics::playMusic("CivilizationComplete.mp3", false);
    return true;
}

ComicsScreen::~ComicsScreen() {
    // Every picture this screen can show, so none outlives it in the cache.
    auto* cache = nimbrel2d::CCTextureCache::sharedTextureCache();
    for (const auto& [name, picture] : kPictures) cache->removeTextureForKey(picture);
}

void ComicsScreen::ccTouchesEnded(const platform::TouchSet&, platform::Event*) {
    setIsTouchEnabled(false);
    GameMechanics::playSound("Button");
    gotoTheLevel();
}

void ComicsScreen::timeIsOver(nimbrel2d::ccTime) {
    setIsTouchEnabled(false);
    unschedule(schedule_selector(ComicsScreen::timeIsOver));
    hideScreen();
}

void ComicsScreen::hideScreen() {
    auto* leave =
        nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(ComicsScreen::gotoTheLevel));
    if (!comicsScreen_) {
        runAction(
            nimbrel2d::CCSequence::actions(nimbrel2d::CCDelayTime::actionWithDuration(kFadeOut), leave));
        return;
    }
    comicsScreen_->runAction(
        nimbrel2d::CCSequence::actions(nimbrel2d::CCFadeOut::actionWithDuration(kFadeOut), leave));
}

void ComicsScreen::gotoTheLevel() {
    if (isLeaving_) return;
    isLeaving_ = true;
    unscheduleAllSelectors();
    GameMechanics::setLevelIsLoading(true);
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(
        LoadingScene::sceneWithOldScene(ScreenName::ComicsScreen, ScreenName::LevelMap, true));
}

}  // namespace vantorals
