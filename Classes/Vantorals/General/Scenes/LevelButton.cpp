/*
 * Builds one level button of a room from the saved state. A closed level gets only its closed
 * picture. An open level gets the open picture, a completed mark if finished, its best diamonds
 * frame and its number. A touch ending inside a square around the button stores this civilization
 * and level, then replaces the scene by a loading scene from the room to the game level.
 */
#include "Classes/Vantorals/General/Scenes/LevelButton.h"

#include <algorithm>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "Classes/Vantorals/General/SocialInterface.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "platform/app/Touch.h"
#include "platform/app/TouchSet.h"

namespace vantorals {

namespace {
constexpr int kBackZ = -10, kMarkZ = -5, kDiamondsZ = 5;
constexpr nimbrel2d::ccColor3B kNumberColour{102, 64, 26};
constexpr float kLevelButtonFade = 0.3f;
}  // namespace

LevelButton* LevelButton::buttonWithNumber(int number, const std::string& civilizationName) {
    auto* made = new LevelButton;
    // The new button and the result of its initialisation go to autoreleaseIfInitialised, which
    // decides what the caller receives.
    return platform::autoreleaseIfInitialised(made, made->initWithNumber(number, civilizationName));
}

std::string LevelButton::diamondsFrameName(int diamonds, const std::string& civilization) {
    // Clamping comes before naming. A saved count of 5 gives "LevelButtonDiamonds2" +
    // civilization; 1 with "Rome" gives "LevelButtonDiamonds1Rome.png".
    return "LevelButtonDiamonds" + std::to_string(std::clamp(diamonds, 0, 2)) + civilization + ".png";
}

float LevelButton::touchSide() { return oMacros::m_MULTIPLIER_IPHONE_IPAD(50); }

bool LevelButton::initWithNumber(int number, const std::string& civilizationName) {
    if (!CCLayer::init()) return false;
    levelNumber_ = number;
    civilizationName_ = civilizationName;
    setIsTouchEnabled(true);
    // The button stays closed until the open branch completes, so a closed level returns early
    // with isClosed_ set and its touches are ignored.
    isClosed_ = true;
    if (!GameMechanics::getLevelIsOpen(civilizationName, number)) {
        addChild(ScreenArt::frame("LevelButtonClosed" + civilizationName + ".png"), kBackZ);
        return true;
    }
    addChild(ScreenArt::frame("LevelButtonOpen" + civilizationName + ".png"), kBackZ);
    if (GameMechanics::getLevelIsCompleted(civilizationName, number)) {
        nimbrel2d::CCSprite* completed = ScreenArt::frame("LevelButtonCompleted" + civilizationName + ".png");
        completed->setPosition(oMacros::m_ccp_SCALE_POS_X(-23.1f, 19.425f));
        addChild(completed, kMarkZ);
    }
    nimbrel2d::CCSprite* diamonds = ScreenArt::frame(diamondsFrameName(
        GameMechanics::getLevelDiamondsCollected(civilizationName, number), civilizationName));
    diamonds->setPosition(oMacros::m_ccp_SCALE_POS_X(0, -21));
    addChild(diamonds, kDiamondsZ);
    addChild(
        ScreenArt::label(std::to_string(number), oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(20), kNumberColour),
        kMarkZ);
    isClosed_ = false;
    return true;
}

void LevelButton::ccTouchesEnded(const platform::TouchSet& touches, platform::Event*) {
    if (isClosed_) return;
    platform::Touch* touch = touches.anyObject();
    if (!touch) return;
    const platform::CGPoint where =
        nimbrel2d::CCDirector::sharedDirector()->convertToGL(touch->locationInView(touch->view()));
    const float side = touchSide();
    // The square is centred on position(), the button's place in its parent, and tested against
    // the touch in GL coordinates. With a side of 50 at (100, 200) it spans x 75–125 and y
    // 175–225.
    const platform::CGRect square{{position().x - side / 2, position().y - side / 2}, {side, side}};
    if (!platform::CGRectContainsPoint(square, where)) return;
    GameMechanics::setLevelCivilization(civilizationName_);
    GameMechanics::setLevelNumber(levelNumber_);
    goToTheLevel();
}

void LevelButton::goToTheLevel() {
    SocialInterface::shared().deactivateQuilletPullTab();
    GameMechanics::playSound("Button");
    // The loading flag is set before the scene changes. The loading scene is told it comes from
    // the civilization room and leads to the game level.
    GameMechanics::setLevelIsLoading(true);
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(nimbrel2d::CCTransitionFade::transitionWithDuration(
        kLevelButtonFade,
        LoadingScene::sceneWithOldScene(ScreenName::CivilizationRoom, ScreenName::GameLevel, true)));
}

}  // namespace vantorals
