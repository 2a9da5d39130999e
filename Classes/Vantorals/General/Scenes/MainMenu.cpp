/*
 * Builds and runs the title screen layer. init sets up the background art, the controls and a
 * hidden reset confirmation, schedules the civilization picture cycle every three seconds and
 * starts the menu music. Three flags, isOptions_, isCredits_ and isResetProgress_, record which
 * panel is up. The button callbacks test them before acting, and the slide helpers move the main
 * and option buttons between positions stored at build time. Credits create a scroll layer that
 * touch moves and a 0.02 s tick drive together, Close unwinds whichever panel is up, and Play
 * hands over to a LoadingScene for the level map.
 */
#include "Classes/Vantorals/General/Scenes/MainMenu.h"

#include <algorithm>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "Classes/Vantorals/General/SocialInterface.h"
#include "Classes/Vantorals/oMacros.h"
#include "Classes/orvik32/utils/oMathUtilities.h"
#include "libs/nimbrel2d/CCAction.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCActionRotate.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "platform/app/Touch.h"
#include "platform/app/TouchSet.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"

namespace vantorals {

namespace {

// Durations and intervals in seconds. kRingTurn is the time for one full ring turn, kCycle the gap
// between civilization picture steps, and kTick the credits scroll tick.
constexpr float kMenuSlide = 0.6f, kBackFade = 1.0f, kCycle = 3.0f, kRingTurn = 30, kMenuFade = 0.3f;
constexpr float kConfirmIn = 1.2f, kConfirmOut = 0.6f, kCreditsIn = 0.8f, kTick = 0.02f;
// Draw order: the title (30) is above the menu and characters (20), which are above the reset
// layer (14). The credits mask (7) lies over the scroll layer (6), which lies over the credits
// background (5).
constexpr int kMenuZ = 20, kResetLayerZ = 14, kCreditsBackZ = 5, kScrollZ = 6, kMaskZ = 7;
constexpr int kMenuBackgroundZ = 1, kRomeZ = 2, kIncaZ = 4, kInnerRingZ = 8, kOuterRingZ = 10, kTitleZ = 30,
              kCharactersZ = 20;

// Wrappers over the oMacros helpers that take the phone value first and the tablet value second.
// Every device-dependent size and position in this file goes through them.
float multiplied(float value) { return oMacros::m_MULTIPLIER_IPHONE_IPAD(value); }
float byDevice(float phone, float tablet) { return oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(phone, tablet); }
platform::CGPoint byDevice(platform::CGPoint phone, platform::CGPoint tablet) {
    return oMacros::m_ccp_IPHONE_IPAD_X(phone.x, phone.y, tablet.x, tablet.y);
}

// Returns the same sprite, so it can be placed and passed to addChild in one expression.
nimbrel2d::CCSprite* placed(nimbrel2d::CCSprite* sprite, platform::CGPoint at) {
    sprite->setPosition(at);
    return sprite;
}

/// The window point of one touch of the set, in GL coordinates, and where it was before.
std::pair<platform::CGPoint, platform::CGPoint> glLocations(const platform::TouchSet& touches) {
    // Uses one touch of the set and converts both points from view to GL coordinates, where y
    // grows upward, so now.y - before.y is upward movement. Callers must check that the set is not
    // empty.
    platform::Touch* touch = touches.anyObject();
    auto* director = nimbrel2d::CCDirector::sharedDirector();
    return {director->convertToGL(touch->locationInView(touch->view())),
            director->convertToGL(touch->previousLocationInView(touch->view()))};
}

}  // namespace

// Wraps a new menu layer in a scene through ScreenArt.
nimbrel2d::CCScene* MainMenu::scene() { return ScreenArt::sceneWith(MainMenu::node()); }

// Phone centre is one point right of the window middle; tablet centre is 8 points left and 20 up.
// A 480×320 window on the phone branch gives (241, 160).
platform::CGPoint MainMenu::getCenterScreenIPhoneiPad() {
    const platform::CGSize size = ScreenArt::winSize();
    return byDevice(platform::CGPoint{size.width / 2 + 1, size.height / 2},
                    platform::CGPoint{size.width / 2 - 8, size.height / 2 + 20});
}

bool MainMenu::init() {
    if (!CCLayer::init()) return false;
    // Debug dumps of the texture and sprite-frame caches as the menu starts.
    platform::logDebug("%s", nimbrel2d::CCTextureCache::sharedTextureCache()->description().c_str());
    platform::logDebug("%s", nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->description().c_str());
    startGameCenterOnce();
    ScreenArt::resumeDirector();
    // The flags are reset before any control is built, because the callbacks and slides read them.
    isOptions_ = isCredits_ = isResetProgress_ = false;
    backCounter_ = 1;
    setIsTouchEnabled(true);

    buildBackground();
    buildControls();
    buildResetConfirmation();

    // The first call comes kCycle seconds after init; backCounter_ 1 makes it fade Rome in.
    schedule(schedule_selector(MainMenu::changeCivilizationBack), kCycle);
    GameMechanics::playMusic("MainMenuMusic.mp3");
    return true;
}

void MainMenu::onEnter() {
    CCLayer::onEnter();
    platform::logDebug("==== MainMenu enters");
}

void MainMenu::onEnterTransitionDidFinish() {
    CCLayer::onEnterTransitionDidFinish();
    ScreenRegistry::announceRunning(ScreenName::MainMenu);
}

MainMenu::~MainMenu() { platform::logDebug("=====> dealloc MainMenu"); }

void MainMenu::startGameCenterOnce() {
    // Guarded by a GameMechanics flag so the setup runs only on the first menu init. The flag is
    // set right after authentication is requested, not in the callback, so a failed authentication
    // is not retried when the menu is built again.
    if (GameMechanics::gameCenterWasInit()) return;
    nimbrel2d::CCTextureCache::sharedTextureCache()->removeTextureForKey("GameInitLoadingImage.png");
    SocialInterface& social = SocialInterface::shared();
    social.activateQuilletSetting(5, "YES");
    social.authenticateLocalPlayer([](const std::string& error) {
        if (error.empty()) {
            platform::logDebug("===============GameCenter Successed");
        } else {
            // Routine where no social service is set up: shown only to developers.
            platform::logAt(platform::LogLevel::Debug,
                            "An error occured authenticating the local game center player");
            platform::logAt(platform::LogLevel::Debug, "Error: %s", error.c_str());
        }
    });
    GameMechanics::setGameCenterWasInit(true);
}

void MainMenu::buildBackground() {
    // The band sits in the top-right corner: subtracting half its size from the window size puts
    // its edges on the window edges.
    const platform::CGSize size = ScreenArt::winSize();
    const platform::CGPoint centre = getCenterScreenIPhoneiPad();
    addChild(placed(ScreenArt::file("MainMenuBackground.png"), {size.width / 2, size.height / 2}),
             kMenuBackgroundZ);
    nimbrel2d::CCSprite* band = ScreenArt::frame("BandMainMenu.png");
    band->setPosition(
        {size.width - band->contentSize().width / 2, size.height - band->contentSize().height / 2});
    addChild(band, kMenuBackgroundZ);

    romeBack_ = placed(ScreenArt::frame("RomeBackground.png"), centre);
    incaBack_ = placed(ScreenArt::frame("IncaBackground.png"), centre);
    // Both civilization pictures start invisible. Inca is drawn above Rome, so fading Inca in
    // covers Rome.
    romeBack_->setOpacity(0);
    incaBack_->setOpacity(0);
    addChild(romeBack_, kRomeZ);
    addChild(incaBack_, kIncaZ);

    circleInside_ = placed(ScreenArt::frame("CircleInside.png"), centre);
    circleOutside_ = placed(ScreenArt::frame("CircleOutside.png"), centre);
    addChild(circleInside_, kInnerRingZ);
    addChild(circleOutside_, kOuterRingZ);
    spinRings();

    nimbrel2d::CCSprite* title = ScreenArt::frame("VantoralsTitle.png");
    // The phone title y is a fixed 287; on a tablet the title's top edge touches the window top.
    title->setPosition({size.width / 2, byDevice(287, size.height - title->contentSize().height / 2)});
    addChild(title, kTitleZ);

    charachtersImage_ = ScreenArt::frame("MainMenuCharacters.png");
    // Half the content size as position puts the characters' lower-left corner at the origin. The
    // point is kept as the slide-back target.
    charachtersImagePos_ = {charachtersImage_->contentSize().width / 2,
                            charachtersImage_->contentSize().height / 2};
    charachtersImage_->setPosition(charachtersImagePos_);
    addChild(charachtersImage_, kCharactersZ);
}

void MainMenu::spinRings() {
    // The rings turn in opposite directions, one turn per kRingTurn each. hideMainButtons stops
    // these actions, so calling spinRings again afterwards does not stack a second rotation.
    circleInside_->runAction(nimbrel2d::CCRepeatForever::actionWithAction(
        nimbrel2d::CCRotateBy::actionWithDuration(kRingTurn, -360)));
    circleOutside_->runAction(nimbrel2d::CCRepeatForever::actionWithAction(
        nimbrel2d::CCRotateBy::actionWithDuration(kRingTurn, 360)));
}

void MainMenu::showSwitch(nimbrel2d::CCMenuItemSprite* item, const char* name, bool on) {
    // Off adds "Disabled" to the stem, e.g. "SoundButtonMMDisabled.png" and
    // "SoundButtonMMDisabled_Down.png".
    const std::string stem = std::string(name) + (on ? "" : "Disabled");
    item->setNormalImage(ScreenArt::frame(stem + ".png"));
    item->setSelectedImage(ScreenArt::frame(stem + "_Down.png"));
}

void MainMenu::buildControls() {
    const platform::CGSize size = ScreenArt::winSize();
    const float midX = size.width / 2;
    playButtonPos_ = {midX, size.height / 2 - 5};
    // Rest positions are stored so every slide can return a button to its exact spot.
    optionsButtonPos_ = byDevice(platform::CGPoint{450, 30}, platform::CGPoint{950, 70});
    quilletButtonPos_ = byDevice(platform::CGPoint{450, 85}, platform::CGPoint{950, 196});
    closeButtonPos_ = oMacros::m_ccp_SCALE_POS_X(378, -50);
    // Option buttons rest stacked at optionsButtonInitPos_, and showOptionsButtons starts them
    // from optionsButtonStartAppearPos_. Their shown spots are 53 apart on the phone (227 down to
    // 68) and 125 apart on the tablet (560 down to 185).
    optionsButtonInitPos_ = {midX, byDevice(360, 864)};
    optionsButtonStartAppearPos_ = {midX, byDevice(300, 720)};

    playButton_ = ScreenArt::button("ButtonPlay.png", "ButtonPlay_Down.png", this,
                                    menu_selector(MainMenu::playButtonCallback));
    playButton_->setScale(0.8f);
    optionsButton_ = ScreenArt::button("OptionsButton.png", "OptionsButton_Down.png", this,
                                       menu_selector(MainMenu::optionsButtonCallback));
    quilletButton_ = ScreenArt::button("QuilletButton.png", "QuilletButton_Down.png", this,
                                       menu_selector(MainMenu::quilletButtonCallback));
    closeButton_ = ScreenArt::button("CloseButton.png", "CloseButton_Down.png", this,
                                     menu_selector(MainMenu::closeButtonCallback));
    playButton_->setPosition(playButtonPos_);
    optionsButton_->setPosition(optionsButtonPos_);
    quilletButton_->setPosition(quilletButtonPos_);
    closeButton_->setPosition(closeButtonPos_);

    options_[kCredits] = {ScreenArt::button("CreditsButton.png", "CreditsButton_Down.png", this,
                                            menu_selector(MainMenu::creditsButtonCallback)),
                          {midX, byDevice(227, 560)}};
    options_[kSound] = {ScreenArt::button("SoundButtonMM.png", "SoundButtonMM_Down.png", this,
                                          menu_selector(MainMenu::soundButtonCallback)),
                        {midX, byDevice(174, 435)}};
    options_[kMusic] = {ScreenArt::button("MusicButtonMM.png", "MusicButtonMM_Down.png", this,
                                          menu_selector(MainMenu::musicButtonCallback)),
                        {midX, byDevice(121, 310)}};
    options_[kReset] = {ScreenArt::button("ResetProgressButton.png", "ResetProgressButton_Down.png", this,
                                          menu_selector(MainMenu::resetProgressButtonCallback)),
                        {midX, byDevice(68, 185)}};
    // The switches first show the saved sound and music state.
    showSwitch(options_[kSound].item, "SoundButtonMM", GameMechanics::isSoundOn());
    showSwitch(options_[kMusic].item, "MusicButtonMM", GameMechanics::isMusicOn());
    for (const OptionControl& option : options_) option.item->setPosition(optionsButtonInitPos_);

    nimbrel2d::CCMenu* menu = nimbrel2d::CCMenu::menuWithItems(
        {playButton_, optionsButton_, quilletButton_, options_[kReset].item, options_[kMusic].item,
         options_[kSound].item, options_[kCredits].item, closeButton_});
    // With the menu at the origin, item positions are plain layer coordinates.
    menu->setPosition({0, 0});
    addChild(menu, kMenuZ);
}

void MainMenu::buildResetConfirmation() {
    resetProgressLayer_ = nimbrel2d::CCLayer::node();
    resetProgressLayer_->setPosition({0, 0});
    // The layer is hidden, the text and menu start at opacity 0, and the menu's touch is off, so
    // Yes and No cannot be pressed until showResetProgressText turns touch on.
    resetProgressLayer_->setVisible(false);
    addChild(resetProgressLayer_, kResetLayerZ);

    confirmResetProgressText_ = ScreenArt::file("ConfirmResetProgressText.png");
    confirmResetProgressText_->setPosition(
        byDevice(platform::CGPoint{240, 181}, platform::CGPoint{504, 474}));
    confirmResetProgressText_->setOpacity(0);
    resetProgressLayer_->addChild(confirmResetProgressText_);

    auto* yes = ScreenArt::button("YesResetProgress.png", "YesResetProgress_Down.png", this,
                                  menu_selector(MainMenu::resetProgressYesButtonCallback));
    yes->setPosition(byDevice(platform::CGPoint{237, 99}, platform::CGPoint{504, 285}));
    auto* no = ScreenArt::button("NoResetProgress.png", "NoResetProgress_Down.png", this,
                                 menu_selector(MainMenu::resetProgressNoButtonCallback));
    no->setPosition(byDevice(platform::CGPoint{237, 53}, platform::CGPoint{504, 186}));
    menuResetProgress_ = nimbrel2d::CCMenu::menuWithItems({yes, no});
    menuResetProgress_->setPosition({0, 0});
    menuResetProgress_->setOpacity(0);
    menuResetProgress_->setIsTouchEnabled(false);
    resetProgressLayer_->addChild(menuResetProgress_);
}

// ---- background cycle ----

void MainMenu::changeCivilizationBack(nimbrel2d::ccTime) {
    // A three-step cycle, one step per kCycle: 1 fades Rome in, 2 fades Inca in over it, and 3
    // fades Inca out while Rome drops to 0 at once, so the plain background shows as Inca fades. A
    // full cycle takes nine seconds.
    switch (backCounter_) {
        case 1:
            romeBack_->runAction(nimbrel2d::CCFadeIn::actionWithDuration(kBackFade));
            backCounter_ = 2;
            break;
        case 2:
            incaBack_->runAction(nimbrel2d::CCFadeIn::actionWithDuration(kBackFade));
            backCounter_ = 3;
            break;
        case 3:
            backCounter_ = 1;
            incaBack_->runAction(nimbrel2d::CCFadeOut::actionWithDuration(kBackFade));
            romeBack_->setOpacity(0);
            break;
        default:
            break;
    }
}

// ---- slides ----

void MainMenu::hideMainButtons() {
    const platform::CGSize size = ScreenArt::winSize();
    // The characters move 50 scaled units left, Play slides out past the right edge (1.15 ×
    // width), and Options and the social button move 100 scaled units right.
    ScreenArt::slide(charachtersImage_, kMenuSlide,
                     {charachtersImagePos_.x - multiplied(50), charachtersImagePos_.y});
    ScreenArt::slide(playButton_, kMenuSlide, {size.width * 1.15f, playButtonPos_.y});
    ScreenArt::slide(optionsButton_, kMenuSlide,
                     {optionsButtonPos_.x + multiplied(100), optionsButtonPos_.y});
    ScreenArt::slide(quilletButton_, kMenuSlide,
                     {quilletButtonPos_.x + multiplied(100), quilletButtonPos_.y});
    circleInside_->stopAllActions();
    circleOutside_->stopAllActions();
    // The credits background is made once and then reused. Its running fades are stopped before
    // the new fade-in from 0, so a fade-out left by returnMainButtons cannot fight it.
    if (!creditsBack_) {
        creditsBack_ = placed(ScreenArt::file("CreditsBackground.png"), {size.width / 2, size.height / 2});
        addChild(creditsBack_, kCreditsBackZ);
    }
    creditsBack_->stopAllActions();
    creditsBack_->setOpacity(0);
    creditsBack_->runAction(nimbrel2d::CCFadeIn::actionWithDuration(kMenuSlide));
}

void MainMenu::returnMainButtons() {
    ScreenArt::slide(charachtersImage_, kMenuSlide, charachtersImagePos_);
    // The close button also goes back to its rest position, out of the way.
    ScreenArt::slide(closeButton_, kMenuSlide, closeButtonPos_);
    ScreenArt::slide(playButton_, kMenuSlide, playButtonPos_);
    ScreenArt::slide(quilletButton_, kMenuSlide, quilletButtonPos_);
    ScreenArt::slide(optionsButton_, kMenuSlide, optionsButtonPos_);
    spinRings();
    if (creditsBack_) {
        creditsBack_->stopAllActions();
        creditsBack_->runAction(nimbrel2d::CCFadeOut::actionWithDuration(kMenuSlide));
    }
}

void MainMenu::showOptionsButtons() {
    // Each button restarts from optionsButtonStartAppearPos_, and its duration is distance divided
    // by multiplied(300), so all buttons move at the same speed. With a scale of 1, a button 73
    // units away takes about 0.24 s.
    for (const OptionControl& option : options_) {
        option.item->stopAllActions();
        option.item->setPosition(optionsButtonStartAppearPos_);
        ScreenArt::slide(option.item,
                         oMathUtilities::getLengthBetweenPoint1(optionsButtonStartAppearPos_, option.shown) /
                             multiplied(300),
                         option.shown);
    }
}

void MainMenu::hideOptionsButtons() {
    // The duration uses the distance from the rest stack to the shown spot, not from where the
    // button is now, so a button stopped halfway moves back more slowly.
    for (const OptionControl& option : options_) {
        option.item->stopAllActions();
        ScreenArt::slide(
            option.item,
            oMathUtilities::getLengthBetweenPoint1(optionsButtonInitPos_, option.shown) / multiplied(300),
            optionsButtonInitPos_);
    }
}

void MainMenu::showResetProgressText() {
    // The option buttons leave first so the confirmation text has the space. Touch turns on before
    // the fade-in, so Yes and No work while still faint.
    hideOptionsButtons();
    isResetProgress_ = true;
    resetProgressLayer_->setVisible(true);
    menuResetProgress_->setIsTouchEnabled(true);
    for (nimbrel2d::CCNode* node :
         std::initializer_list<nimbrel2d::CCNode*>{menuResetProgress_, confirmResetProgressText_}) {
        node->stopAllActions();
        node->runAction(nimbrel2d::CCFadeIn::actionWithDuration(kConfirmIn));
    }
}

void MainMenu::hideResetProgressText() {
    // The layer stays visible; its contents fade to opacity 0 over kConfirmOut, and touch is
    // turned off so they cannot be pressed.
    showOptionsButtons();
    isResetProgress_ = false;
    menuResetProgress_->setIsTouchEnabled(false);
    for (nimbrel2d::CCNode* node :
         std::initializer_list<nimbrel2d::CCNode*>{menuResetProgress_, confirmResetProgressText_}) {
        node->stopAllActions();
        node->runAction(nimbrel2d::CCFadeOut::actionWithDuration(kConfirmOut));
    }
}

// ---- buttons ----

void MainMenu::playButtonCallback(platform::Object*) {
    // Ignored while credits are shown. The social interface is closed before the scene changes,
    // and LoadingScene asserts that the MainMenu to LevelMap pair exists.
    if (isCredits_) return;
    GameMechanics::playSound("Button");
    SocialInterface& social = SocialInterface::shared();
    if (social.isQuilletUIActive()) social.deactivateQuilletUI();
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(nimbrel2d::CCTransitionFade::transitionWithDuration(
        kMenuFade, LoadingScene::sceneWithOldScene(ScreenName::MainMenu, ScreenName::LevelMap, true)));
}

void MainMenu::optionsButtonCallback(platform::Object*) {
    if (isCredits_) return;
    GameMechanics::playSound("Button");
    isOptions_ = true;
    hideMainButtons();
    // The close button rises to y 30 on the phone or 110 on the tablet, keeping its x.
    ScreenArt::slide(closeButton_, kMenuSlide, {closeButton_->position().x, byDevice(30, 110)});
    showOptionsButtons();
}

void MainMenu::quilletButtonCallback(platform::Object*) {
    // Not gated by the panel flags: it works from any state. Tablets open the profile view.
    GameMechanics::playSound("Button");
    // The volume comes back when the service reports its interface closed, which it also does
    // when the interface could not be opened.
    GameMechanics::changeMusicVolume(0);
    SocialInterface& social = SocialInterface::shared();
    if (oMacros::isTablet()) {
        social.activateQuilletUIAtProfile();
    } else {
        social.activateQuilletUI();
    }
}

void MainMenu::closeButtonCallback(platform::Object*) {
    // Does nothing unless a panel is up. The reset confirmation closes first, then the credits
    // (back to the options), and last the options themselves (back to the main buttons).
    if (!isCredits_ && !isOptions_) return;
    GameMechanics::playSound("Button");
    if (isResetProgress_) {
        hideResetProgressText();
    } else if (isCredits_) {
        showOptionsButtons();
        isCredits_ = false;
        creditsMask_->setVisible(false);
        // Removing with cleanup and nulling both pointers makes moveTick and the touch handlers
        // see no credits. The credits background stays, because the options are still up.
        removeChild(scrollLayer_, true);
        scrollLayer_ = nullptr;
        creditsText_ = nullptr;
        unschedule(schedule_selector(MainMenu::moveTick));
    } else {
        isOptions_ = false;
        returnMainButtons();
        hideOptionsButtons();
    }
}

void MainMenu::creditsButtonCallback(platform::Object*) {
    // A second press while credits are shown would stack another scroll layer and tick, so it is
    // ignored.
    if (isCredits_) return;
    hideOptionsButtons();
    GameMechanics::playSound("Button");
    isCredits_ = true;
    const platform::CGSize size = ScreenArt::winSize();
    // The mask is made once and then shown or hidden; it sits one z step above the scroll layer.
    if (!creditsMask_) {
        creditsMask_ = ScreenArt::file("CreditsMask.png");
        const float half = creditsMask_->contentSize().height / 2;
        creditsMask_->setPosition(byDevice(platform::CGPoint{size.width / 2 + 2, half},
                                           platform::CGPoint{size.width / 2 - 8, half + 1}));
        addChild(creditsMask_, kMaskZ);
    }
    creditsMask_->setVisible(true);
    setIsTouchEnabled(true);
    isDragging_ = false;
    lasty_ = 0;
    // Each opening resets the scroll state. The starting velocity of -10 makes the text drift down
    // briefly before the upward creep takes over, as traced at moveTick.
    yvel_ = -10;
    contentHeight_ = 1040;
    maxyvel_ = multiplied(5);

    // A fresh layer each time, anchored at its top-left. The text hangs from its top centre below
    // the layer origin and fades in over kCreditsIn.
    scrollLayer_ = nimbrel2d::CCLayer::node();
    scrollLayer_->setPosition(oMacros::m_ccp_SCALE_POS_X(0, 320));
    scrollLayer_->setAnchorPoint({0, 1});
    addChild(scrollLayer_, kScrollZ);
    creditsText_ = ScreenArt::file("TextCredits.png");
    creditsText_->setAnchorPoint({0.5f, 1});
    creditsText_->setPosition(byDevice(platform::CGPoint{240, -290}, platform::CGPoint{504, -570}));
    creditsText_->setOpacity(0);
    scrollLayer_->addChild(creditsText_);
    creditsText_->runAction(nimbrel2d::CCFadeIn::actionWithDuration(kCreditsIn));
    schedule(schedule_selector(MainMenu::moveTick), kTick);
}

void MainMenu::soundButtonCallback(platform::Object*) {
    // The picture is set from the negated current state before the toggle, so it shows the state
    // the toggle produces.
    showSwitch(options_[kSound].item, "SoundButtonMM", !GameMechanics::isSoundOn());
    GameMechanics::changeIsSoundOn();
    // Asked for after the switch: heard only when sound has just been turned on.
    GameMechanics::playSound("Button");
}

void MainMenu::musicButtonCallback(platform::Object*) {
    showSwitch(options_[kMusic].item, "MusicButtonMM", !GameMechanics::isMusicOn());
    GameMechanics::changeIsMusicOn();
    GameMechanics::playSound("Button");
}

void MainMenu::resetProgressButtonCallback(platform::Object*) {
    GameMechanics::playSound("Button");
    // A second press while the confirmation is up does nothing.
    if (!isResetProgress_) showResetProgressText();
}

void MainMenu::resetProgressYesButtonCallback(platform::Object*) {
    GameMechanics::playSound("Button");
    // Progress is reset before the confirmation closes, and the options return in either case.
    GameMechanics::resetProgress();
    hideResetProgressText();
}

void MainMenu::resetProgressNoButtonCallback(platform::Object*) {
    GameMechanics::playSound("Button");
    hideResetProgressText();
}

// ---- credits scrolling ----

float MainMenu::scrollTop() const { return multiplied(float(contentHeight_) + 50); }

void MainMenu::scrollTo(float y, float bottom) {
    scrollLayer_->setPosition({scrollLayer_->position().x, std::clamp(y, bottom, scrollTop())});
}

void MainMenu::ccTouchesBegan(const platform::TouchSet&, platform::Event*) {
    // Dragging is tracked only while credits are shown; moveTick reads the flag to choose between
    // measuring and drifting.
    if (isCredits_) isDragging_ = true;
}

void MainMenu::ccTouchesEnded(const platform::TouchSet&, platform::Event*) {
    if (isCredits_) isDragging_ = false;
}

void MainMenu::ccTouchesMoved(const platform::TouchSet& touches, platform::Event*) {
    if (!isCredits_ || !scrollLayer_ || !touches.anyObject()) return;
    const auto [now, before] = glLocations(touches);
    // The layer moves two thirds of the finger's travel: a finger 30 units up moves it 20 up.
    // Dragging can go down to multiplied(320), lower than the drifting limit.
    scrollTo(scrollLayer_->position().y + (now.y - before.y) / 1.5f, multiplied(320));
}

// Ticks every kTick once credits open, until Close unschedules it.
void MainMenu::moveTick(nimbrel2d::ccTime) {
    if (!scrollLayer_) return;
    const float y = scrollLayer_->position().y;
    if (isDragging_) {
        // While dragging, velocity is half the layer's movement since the last tick, held within
        // ±maxyvel_. lasty_ starts at 0, so the first drag tick always hits the limit.
        yvel_ = std::clamp((y - lasty_) * 0.5f, -maxyvel_, maxyvel_);
        lasty_ = y;
    } else {
        yvel_ *= 0.95f;
        // When released, the velocity decays by 5% per tick and moves the layer, which cannot go
        // below multiplied(480).
        scrollTo(y + yvel_, multiplied(480));
    }
    // After each tick the velocity gains 0.1 while it stays below 1, so the credits creep upward
    // just under 1 unit per tick. From the start value of -10: -10 × 0.95 + 0.1 = -9.4, then about
    // -8.83, and so on toward that creep.
    if (yvel_ + 0.1f < 1.0f) yvel_ += 0.1f;
}

}  // namespace vantorals
