/*
 * The pause panel laid over a level. It shows the level's name and best score and offers continue,
 * level select, main menu, and sound and music switches. Continue reaches the GameLevel through
 * the menu's parent. Leaving resumes the director and fades to the loading scene. The switch
 * buttons show the current setting and swap their images when tapped.
 */
#include "Classes/Vantorals/General/Auxiliary/GameMenu.h"

#include "Classes/Vantorals/General/Auxiliary/PanelParts.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "platform/foundation/Format.h"

namespace vantorals {

namespace {

constexpr float kLeaveFade = 0.3f;

// A missing child is skipped, so a frame absent from the cache just leaves that part off the
// panel.
void addAt(nimbrel2d::CCNode* parent, nimbrel2d::CCNode* child, platform::CGPoint position, int z = 0) {
    if (!child) return;
    child->setPosition(position);
    parent->addChild(child, z);
}

/// The pressed and normal frames of a switch: "Sound" gives SoundButton.png or SoundButtonDisabled.png.
std::string switchFrame(const std::string& name, bool on, bool pressed) {
    // For example, Music that is off and pressed gives MusicButtonDisabled_Down.png.
    return platform::format("%s%s%s.png", name.c_str(), on ? "Button" : "ButtonDisabled",
                            pressed ? "_Down" : "");
}

void leaveLevelFor(ScreenName screen) {
    auto* director = nimbrel2d::CCDirector::sharedDirector();
    director->resume();
    // The loading scene is told it is leaving the game level for the chosen screen.
    director->replaceScene(nimbrel2d::CCTransitionFade::transitionWithDuration(
        kLeaveFade, LoadingScene::sceneWithOldScene(ScreenName::GameLevel, screen, true)));
}

}  // namespace

GameMenu* GameMenu::menuForLevel(const GameLevel& level) {
    auto* menu = new GameMenu;
    return platform::autoreleaseIfInitialised(menu, menu->initForLevel(level));
}

bool GameMenu::initForLevel(const GameLevel& level) {
    if (!CCLayer::init()) return false;
    // On a tablet the whole layer sits 50 points lower.
    if (oMacros::isTablet()) setPosition({0, -50});
    setIsTouchEnabled(true);
    civilization_ = level.levelCivilization();

    if (nimbrel2d::CCSprite* shade = panelparts::darknessBackground()) addChild(shade);
    addAt(this, panelparts::frameSprite("PanelLevelName.png"),
          oMacros::m_ccp_IPHONE_IPAD_X(120, 294, 254, 713));
    addAt(this, panelparts::frameSprite("PanelLevelBestScore.png"),
          oMacros::m_ccp_IPHONE_IPAD_X(330, 294, 714, 713));
    const float labelSize = oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(22);
    // The Bonus civilization is shown as China, so level 3 of Bonus shows "China 3".
    const std::string shownName = civilization_ == "Bonus" ? "China" : civilization_;
    addAt(this,
          panelparts::label(platform::format("%s %d", shownName.c_str(), level.levelNumber()), labelSize,
                            nimbrel2d::ccc3(123, 77, 2), 0.85f),
          oMacros::m_ccp_IPHONE_IPAD_X(120, 288.75f, 254, 703));
    // The best score is read for this civilization and level number.
    const int best = GameMechanics::getLevelFinalScore(civilization_, level.levelNumber());
    addAt(this,
          panelparts::label(platform::format("BEST SCORE %d", best), labelSize, nimbrel2d::ccc3(175, 65, 4),
                            0.85f),
          oMacros::m_ccp_IPHONE_IPAD_X(330, 288.75f, 714, 703));

    auto* resume = panelparts::frameButton("ContinueButton.png", "ContinueButton_Down.png", this,
                                           menu_selector(GameMenu::onContinueButtonTap));
    auto* levels = panelparts::frameButton("LevelSelectButton.png", "LevelSelectButton_Down.png", this,
                                           menu_selector(GameMenu::onLevelSelectButtonTap));
    auto* mainMenu = panelparts::frameButton("MainMenuButton.png", "MainMenuButton_Down.png", this,
                                             menu_selector(GameMenu::onMainMenuButtonTap));
    // The settings are read once here; after that, showSwitch keeps the switch images matching on
    // each tap.
    const bool soundOn = GameMechanics::isSoundOn(), musicOn = GameMechanics::isMusicOn();
    soundButton_ =
        panelparts::frameButton(switchFrame("Sound", soundOn, false), switchFrame("Sound", soundOn, true),
                                this, menu_selector(GameMenu::onSoundButtonTap));
    musicButton_ =
        panelparts::frameButton(switchFrame("Music", musicOn, false), switchFrame("Music", musicOn, true),
                                this, menu_selector(GameMenu::onMusicButtonTap));
    if (resume) resume->setPosition(oMacros::m_ccp_IPHONE_IPAD_X(251, 216, 512, 515.5f));
    if (levels) levels->setPosition(oMacros::m_ccp_IPHONE_IPAD_X(251, 153, 512, 371));
    if (mainMenu) mainMenu->setPosition(oMacros::m_ccp_IPHONE_IPAD_X(251, 91, 512, 226.5f));
    if (soundButton_) soundButton_->setPosition(oMacros::m_ccp_IPHONE_IPAD_X(389, 30, 833, 66));
    if (musicButton_) musicButton_->setPosition(oMacros::m_ccp_IPHONE_IPAD_X(448, 30, 957.95f, 66));
    menu_ = panelparts::menuOf({resume, levels, mainMenu, soundButton_, musicButton_});
    // The menu goes above the labels and the shade, at z 1.
    if (menu_) addChild(menu_, 1);
    return true;
}

// Gives null when the menu is not the child of a GameLevel.
GameLevel* GameMenu::level() const { return dynamic_cast<GameLevel*>(parent()); }

void GameMenu::showSwitch(nimbrel2d::CCMenuItemSprite* button, const std::string& name, bool on) {
    if (!button) return;
    // Each image is replaced only when its frame is found, so a missing frame leaves the old image
    // in place.
    if (nimbrel2d::CCSprite* normal = panelparts::frameSprite(switchFrame(name, on, false))) {
        button->setNormalImage(normal);
    }
    if (nimbrel2d::CCSprite* pressed = panelparts::frameSprite(switchFrame(name, on, true))) {
        button->setSelectedImage(pressed);
    }
}

void GameMenu::onContinueButtonTap(platform::Object*) {
    GameMechanics::playSound("Button");
    // Without an owning level, the tap only plays the sound.
    if (GameLevel* owner = level()) owner->hideGameMenu();
}

void GameMenu::onLevelSelectButtonTap(platform::Object*) {
    GameMechanics::playSound("Button");
    GameMechanics::setCivilizationRoom(civilization_);
    leaveLevelFor(ScreenName::CivilizationRoom);
}

void GameMenu::onMainMenuButtonTap(platform::Object*) {
    GameMechanics::playSound("Button");
    leaveLevelFor(ScreenName::MainMenu);
}

void GameMenu::onSoundButtonTap(platform::Object*) {
    // The image shows the state after the toggle, worked out before the setting changes.
    showSwitch(soundButton_, "Sound", !GameMechanics::isSoundOn());
    GameMechanics::changeIsSoundOn();
    // Heard only when sound was just switched on.
    GameMechanics::playSound("Button");
}

void GameMenu::onMusicButtonTap(platform::Object*) {
    // The click plays before the music setting changes, under the current sound setting.
    GameMechanics::playSound("Button");
    showSwitch(musicButton_, "Music", !GameMechanics::isMusicOn());
    GameMechanics::changeIsMusicOn();
}

}  // namespace vantorals
