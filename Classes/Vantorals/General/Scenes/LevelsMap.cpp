/*
 * Builds the map from the saved state: background, a pulsing bonus button, an invisible menu of
 * the three rooms and the bonus, a back button, and each room open with its diamonds info or
 * closed with its price. It ends with a bottom bar of totals. Rooms that are closed but due open
 * only after the entering transition: they are unlocked in the state service, faded in, and the
 * closed pictures collected by init fade out. The bonus button enters the bonus room once the gift
 * flag is set; otherwise it slides up a panel whose yes opens the gifting page.
 */
#include "Classes/Vantorals/General/Scenes/LevelsMap.h"

#include <algorithm>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelOrder.h"
#include "Classes/Vantorals/General/Scenes/CivilizationRoom.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/General/Scenes/PanelBonusLevels.h"
#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "Classes/Vantorals/General/SocialInterface.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCAction.h"
#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCActionRotate.h"
#include "libs/nimbrel2d/CCActionScale.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCParticleSystemQuad.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

constexpr nimbrel2d::ccColor3B kMapBrown{135, 84, 40}, kRed{153, 0, 0};
constexpr float kMapLabelScaleX = 0.815f;
constexpr int kInfoZ = 30, kClosedZ = 5, kThresholdZ = 7, kMapPanelZ = 100, kBarZ = 5;
constexpr float kUnlockFade = 1.25f, kPanelSlide = 0.15f, kMapFade = 0.3f;
constexpr GLubyte kThresholdOpacity = 210;
constexpr float kPriceDiamondScale = 0.5f;
constexpr const char* kUnlockParticles = "RoomUnlocking6.plist";

float m(float value) { return oMacros::m_MULTIPLIER_IPHONE_IPAD(value); }
float pick(float phone, float tablet) { return oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(phone, tablet); }

nimbrel2d::CCMenuItemSprite* roomItem(const std::string& frame, platform::Object* target,
                                      nimbrel2d::SEL_MenuHandler selector, platform::CGPoint at) {
    auto* item = ScreenArt::button(frame, frame, target, selector);
    item->setPosition(at);
    return item;
}

// Returns the sprite after adding it, so callers can scale, animate or keep it.
nimbrel2d::CCSprite* frameAt(nimbrel2d::CCNode* parent, const std::string& name, platform::CGPoint at,
                             int z = 0) {
    nimbrel2d::CCSprite* sprite = ScreenArt::frame(name);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

nimbrel2d::CCScene* LevelsMap::scene() { return ScreenArt::sceneWith(LevelsMap::node()); }

// Sets the gift flag only when the three civilizations' diamonds sum exactly to LevelOrder's
// total, then returns the flag. A flag already set skips the sum.
bool LevelsMap::checkGiftByDiamonds() {
    if (!GameMechanics::giftWasReceived()) {
        int diamonds = 0;
        for (const char* civilization : {"Rome", "Vikings", "Inca"}) {
            diamonds += GameMechanics::getCivilizationDiamondsCollected(civilization);
        }
        if (diamonds == LevelOrder::civilizationsDiamondCount()) GameMechanics::setGiftWasReceived(true);
    }
    return GameMechanics::giftWasReceived();
}

// Rebuilt on each call, so thresholds and must-unlock flags are read fresh from the state service.
// Positions come from fields that init sets.
std::vector<LevelsMap::LockedRoom> LevelsMap::lockedRooms() const {
    return {{"Vikings", vikingsButtonPos_, m(200), m(292), GameMechanics::diamondsToUnlockVikings(),
             GameMechanics::vikingsRoomMustBeUnlocked(), pick(240, m(240))},
            {"Inca", incaButtonPos_, m(354), m(453), GameMechanics::diamondsToUnlockInca(),
             GameMechanics::incaRoomMustBeUnlocked(), pick(395, m(395))}};
}

// With a threshold of 30, 29 diamonds keep the room closed and 30 make it due. The room's open
// state is not checked here; callers check it first.
bool LevelsMap::isDue(const LockedRoom& room) {
    return GameMechanics::getTotalDiamondsCollected() >= room.threshold || room.mustBeUnlocked;
}

bool LevelsMap::init() {
    if (!CCLayer::init()) return false;
    // initY_ must be set first, because the room buttons, diamonds info and particles are all
    // offset by it.
    initY_ = pick(10, 20);
    // Refreshing the flag before the bonus button is drawn lets a player who just reached every
    // diamond see the rotating back at once.
    checkGiftByDiamonds();
    ScreenArt::resumeDirector();
    GameMechanics::playMusic("MainMenuMusic.mp3");
    setIsTouchEnabled(true);

    const platform::CGSize size = ScreenArt::winSize();
    frameAt(this, "LevelsMapBack.png", {size.width / 2, size.height / 2}, -1);

    const platform::CGPoint bonus = oMacros::m_ccp_IPHONE_IPAD_X(125, 43, m(125), m(43) + 45);
    // The back turns a full 360° every 20 s, forever.
    if (GameMechanics::giftWasReceived()) {
        nimbrel2d::CCSprite* back = frameAt(this, "BonusLevelsButtonBack.png", bonus);
        back->setScale(0.9f);
        back->runAction(
            nimbrel2d::CCRepeatForever::actionWithAction(nimbrel2d::CCRotateBy::actionWithDuration(20, 360)));
    }
    bonusLevelsBtnImage_ = frameAt(this, "BonusLevelsButtonImage.png", bonus);
    bonusLevelsBtnImage_->setScale(0.95f);
    // Starts the endless pulse. scaleUpStart, scaleUpCompleted, scaleDownCompleted and
    // delayScaling each hand on to the next.
    scaleUpStart();
    frameAt(this, "BonusLevelsButtonText.png", {bonus.x, bonus.y - pick(7, 16)});

    const platform::CGPoint rome = oMacros::m_ccp_IPHONE_IPAD_X(81, initY_ + 184, m(81), initY_ + 470);
    vikingsButtonPos_ = oMacros::m_ccp_IPHONE_IPAD_X(239.1f, initY_ + 186, m(239.1f), initY_ + 475);
    incaButtonPos_ = oMacros::m_ccp_IPHONE_IPAD_X(396, initY_ + 186, m(396), initY_ + 475);
    menu_ = nimbrel2d::CCMenu::menuWithItems(
        {roomItem("RoomRome.png", this, menu_selector(LevelsMap::buttonRomeOnTap), rome),
         roomItem("RoomVikings.png", this, menu_selector(LevelsMap::buttonVikingsOnTap), vikingsButtonPos_),
         roomItem("RoomInca.png", this, menu_selector(LevelsMap::buttonIncaOnTap), incaButtonPos_),
         roomItem("BonusLevelsButtonImage.png", this, menu_selector(LevelsMap::bonusLevelsOnTap), bonus)});
    menu_->setPosition({0, 0});
    // The menu items only take taps. The room pictures players see are separate sprites added
    // below at the same positions.
    menu_->setOpacity(0);
    addChild(menu_);

    auto* back = ScreenArt::button("BackButton.png", "BackButton_Down.png", this,
                                   menu_selector(LevelsMap::backButtonCallback));
    back->setPosition(oMacros::m_ccp_IPHONE_IPAD_X(37, 18, m(37), ScreenArt::kTabletBackY));
    menuBack_ = nimbrel2d::CCMenu::menuWithItems({back});
    menuBack_->setPosition({0, 0});
    addChild(menuBack_);

    // Rome is always open, so it is drawn without a lockedRooms entry.
    frameAt(this, "RoomRome.png", rome);
    addRoomDiamondsInfo("Rome", m(38), m(137));
    // Here a closed room only gets its closed picture and price. Opening due rooms waits for
    // onEnterTransitionDidFinish.
    for (const LockedRoom& room : lockedRooms()) {
        if (GameMechanics::getCivilizationIsOpen(room.name)) {
            frameAt(this, std::string("Room") + room.name + ".png", room.position);
            addRoomDiamondsInfo(room.name, room.leftEdge, room.rightEdge);
        } else {
            addClosedRoom(room);
        }
    }
    addBottomBar();
    return true;
}

// Draws the closed picture at z 5 and its threshold in brown at opacity 210. A half-size diamond's
// right edge sits m(2) left of the centred label.
void LevelsMap::addClosedRoom(const LockedRoom& room) {
    nimbrel2d::CCSprite* closed =
        frameAt(this, std::string("Room") + room.name + "Closed.png", room.position, kClosedZ);
    nimbrel2d::CCLabelTTF* threshold = ScreenArt::label(std::to_string(room.threshold),
                                                        oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(20), kMapBrown);
    threshold->setOpacity(kThresholdOpacity);
    threshold->setPosition({room.position.x + m(10), room.position.y - m(27)});
    addChild(threshold, kThresholdZ);
    // The price counts diamonds: the map's diamond stands before it, as before every count of them.
    nimbrel2d::CCSprite* diamond = ScreenArt::frame("DiamondPanelLevelCompleted.png");
    diamond->setScale(kPriceDiamondScale);
    diamond->setAnchorPoint({1, 0.5f});
    diamond->setPosition(
        {threshold->position().x - threshold->contentSize().width / 2 - m(2), threshold->position().y});
    addChild(diamond, kThresholdZ);
    // For a due room, the closed picture is kept to be faded out on entering, and the price is
    // blanked and hidden at once.
    if (isDue(room)) {
        arrDisappSprites_.emplace_back(closed);
        threshold->setString("");
        diamond->setVisible(false);
    }
}

std::pair<nimbrel2d::CCSprite*, nimbrel2d::CCLabelTTF*> LevelsMap::addRoomDiamondsInfo(
    const std::string& civilization, float leftEdge, float rightEdge) {
    // The icon starts at x 0 on the info row; alignRoomDiamondsInfo then sets its x. Both are
    // returned so openRoom can fade them in.
    nimbrel2d::CCSprite* icon = ScreenArt::frame("DiamondPanelLevelCompleted.png");
    icon->setPosition({0, initY_ + pick(94.45f, 280)});
    addChild(icon, kInfoZ);
    nimbrel2d::CCLabelTTF* label =
        ScreenArt::label(std::to_string(GameMechanics::getCivilizationDiamondsCollected(civilization)) + "/" +
                             std::to_string(LevelOrder::diamondCount(civilization)),
                         oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(15), kMapBrown);
    addChild(label, kInfoZ);
    alignRoomDiamondsInfo(icon, label, leftEdge, rightEdge);
    return {icon, label};
}

void LevelsMap::alignRoomDiamondsInfo(nimbrel2d::CCSprite* icon, nimbrel2d::CCLabelTTF* label, float leftEdge,
                                      float rightEdge) {
    icon->setAnchorPoint({0, 0.5f});
    label->setAnchorPoint({0, 0.5f});
    label->setColor(kMapBrown);
    label->setScaleX(kMapLabelScaleX);
    icon->setScale(0.5f);
    const float iconWidth = icon->contentSize().width, labelWidth = label->contentSize().width;
    // Centres the pair on the span. With edges 200 and 292, an icon 40 wide and a label 36 wide: x
    // = 200 + (92 − 76)/2 = 208. The label then starts two thirds of the icon's width on, at about
    // 234.7.
    const float x = leftEdge + ((rightEdge - leftEdge) - (iconWidth + labelWidth)) / 2;
    icon->setPosition({x, icon->position().y});
    label->setPosition({x + iconWidth / 1.5f, icon->position().y});
}

// The monkey goes at the right. Then the diamond icon, diamond total, "score:" and score share the
// span from m(200) to m(410).
void LevelsMap::addBottomBar() {
    const platform::CGSize size = ScreenArt::winSize();
    nimbrel2d::CCSprite* monkey = ScreenArt::frame("MonkeyLevelMap.png");
    const platform::CGSize monkeySize = monkey->contentSize();
    // On a tablet the monkey rests on the bottom edge, 5 units past the right edge; on a phone it
    // sits at a fixed point.
    monkey->setPosition(oMacros::isTablet()
                            ? platform::CGPoint{size.width - monkeySize.width / 2 + 5, monkeySize.height / 2}
                            : platform::CGPoint{451, 34.75f});
    addChild(monkey, kBarZ);

    const float labelSize = oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(20);
    nimbrel2d::CCSprite* icon = ScreenArt::frame("DiamondPanelLevelCompleted.png");
    icon->setPosition(oMacros::m_ccp_SCALE_POS_X(141.5f, 23.55f));
    icon->setScale(0.86f);
    nimbrel2d::CCLabelTTF* diamonds =
        ScreenArt::label(std::to_string(GameMechanics::getTotalDiamondsCollected()), labelSize, kRed);
    diamonds->setPosition(oMacros::m_ccp_SCALE_POS_X(158.3f, 22.8f));
    nimbrel2d::CCLabelTTF* scoreText = ScreenArt::label("score:", labelSize, kMapBrown);
    scoreText->setPosition(oMacros::m_ccp_SCALE_POS_X(396.85f, 22.8f));
    nimbrel2d::CCLabelTTF* score =
        ScreenArt::label(std::to_string(GameMechanics::getTotalScore()), labelSize, kRed);
    score->setPosition(oMacros::m_ccp_SCALE_POS_X(396.85f, 22.8f));
    for (nimbrel2d::CCSprite* piece :
         std::initializer_list<nimbrel2d::CCSprite*>{icon, diamonds, scoreText, score}) {
        piece->setAnchorPoint({0, 0.5f});
        // Labels are narrowed to 0.815 across; the icon keeps its 0.86 scale.
        if (piece != icon) piece->setScaleX(kMapLabelScaleX);
        addChild(piece);
    }

    const float left = m(200), right = m(410);
    const float natural = icon->contentSize().width + diamonds->contentSize().width +
                          scoreText->contentSize().width + score->contentSize().width;
    // A finished game's totals (three and six digits) are wider than the span: the pieces would be
    // laid over each other, so the whole row shrinks to fit it instead.
    const float fit = std::min(1.0f, (right - left) / natural);
    // A span of 210 against a natural width of 300 gives fit 0.7, which multiplies each piece's
    // scale. A natural width of 150 gives fit 1, so the row never grows.
    for (nimbrel2d::CCSprite* piece :
         std::initializer_list<nimbrel2d::CCSprite*>{icon, diamonds, scoreText, score}) {
        piece->setScaleX(piece->scaleX() * fit);
        piece->setScaleY(piece->scaleY() * fit);
    }
    const float iconWidth = icon->contentSize().width * fit,
                diamondsWidth = diamonds->contentSize().width * fit;
    const float scoreTextWidth = scoreText->contentSize().width * fit;
    // Leftover space is cut into three gaps: half a gap before the icon, two between the total and
    // "score:", half a gap at the end. For a leftover of 60, gap = 20 and the icon starts at left
    // + 10.
    const float gap = ((right - left) - natural * fit) / 3;
    const auto placeX = [](nimbrel2d::CCNode* node, float x) { node->setPosition({x, node->position().y}); };
    placeX(icon, left + gap / 2);
    placeX(diamonds, icon->position().x + iconWidth);
    placeX(scoreText, diamonds->position().x + diamondsWidth + 2 * gap);
    // The score starts m(10), scaled by fit, before the end of "score:".
    placeX(score, scoreText->position().x + scoreTextWidth - m(10) * fit);
}

// The map is announced as running, then each closed room that is now due is opened. Unlocking in
// the state service makes the next init draw the room open. Closed pictures fade only when a room
// opened this time.
void LevelsMap::onEnterTransitionDidFinish() {
    CCLayer::onEnterTransitionDidFinish();
    ScreenRegistry::announceRunning(ScreenName::LevelMap);
    bool opened = false;
    for (const LockedRoom& room : lockedRooms()) {
        if (GameMechanics::getCivilizationIsOpen(room.name) || !isDue(room)) continue;
        openRoom(room);
        opened = true;
    }
    if (!opened) return;
    for (const auto& closed : arrDisappSprites_)
        closed->runAction(nimbrel2d::CCFadeOut::actionWithDuration(kUnlockFade));
}

// The open picture lands under the closed one (z 0 against 5), so the closed picture fading out
// reveals it while picture, icon and label fade in over 1.25 s.
void LevelsMap::openRoom(const LockedRoom& room) {
    GameMechanics::unlockCivilizationRoom(room.name);
    nimbrel2d::CCSprite* picture = frameAt(this, std::string("Room") + room.name + ".png", room.position);
    const auto [icon, label] = addRoomDiamondsInfo(room.name, room.leftEdge, room.rightEdge);
    for (nimbrel2d::CCSprite* appearing : std::initializer_list<nimbrel2d::CCSprite*>{picture, icon, label}) {
        appearing->setOpacity(0);
        appearing->runAction(nimbrel2d::CCFadeIn::actionWithDuration(kUnlockFade));
    }
    // A missing particles file is only logged; the room still opens.
    if (auto* particles = nimbrel2d::CCParticleSystemQuad::particleWithFile(kUnlockParticles)) {
        particles->setPosition({room.particlesX, pick(190, initY_ + 460)});
        particles->setScale(m(0.38f));
        addChild(particles, kInfoZ);
    } else {
        platform::logMessage("=====> missing particles %s", kUnlockParticles);
    }
}

// Grows the image to full scale in 0.5 s. scaleUpCompleted then shrinks it to 0.95 in 0.5 s, and
// scaleDownCompleted waits 2.5 s through delayScaling: a 3.5 s cycle.
void LevelsMap::scaleUpStart() {
    bonusLevelsBtnImage_->runAction(nimbrel2d::CCSequence::actions(
        nimbrel2d::CCScaleTo::actionWithDuration(0.5f, 1.0f),
        nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(LevelsMap::scaleUpCompleted))));
}

void LevelsMap::scaleUpCompleted() {
    bonusLevelsBtnImage_->runAction(nimbrel2d::CCSequence::actions(
        nimbrel2d::CCScaleTo::actionWithDuration(0.5f, 0.95f),
        nimbrel2d::CCCallFunc::actionWithTarget(this, callfunc_selector(LevelsMap::scaleDownCompleted))));
}

void LevelsMap::scaleDownCompleted() { schedule(schedule_selector(LevelsMap::delayScaling), 2.5f); }

void LevelsMap::delayScaling(nimbrel2d::ccTime) {
    // Unscheduling first makes the 2.5 s timer fire once per cycle, not again during the next
    // pulse.
    unschedule(schedule_selector(LevelsMap::delayScaling));
    scaleUpStart();
}

void LevelsMap::buttonRomeOnTap(platform::Object*) {
    GameMechanics::playSound("Button");
    GameMechanics::setCivilizationRoom("Rome");
    goToTheRoom();
}

void LevelsMap::buttonVikingsOnTap(platform::Object*) {
    // A tap on a closed room's invisible item does nothing.
    if (!GameMechanics::getCivilizationIsOpen("Vikings")) return;
    GameMechanics::playSound("Button");
    GameMechanics::setCivilizationRoom("Vikings");
    goToTheRoom();
}

void LevelsMap::buttonIncaOnTap(platform::Object*) {
    if (!GameMechanics::getCivilizationIsOpen("Inca")) return;
    GameMechanics::playSound("Button");
    GameMechanics::setCivilizationRoom("Inca");
    goToTheRoom();
}

void LevelsMap::leaveTheSocialService() {
    if (SocialInterface::shared().isQuilletUIActive()) SocialInterface::shared().deactivateQuilletUI();
}

// Replaces the scene directly, with no fade or loading scene. The room shown is the one
// setCivilizationRoom stored just before.
void LevelsMap::goToTheRoom() {
    GameMechanics::playSound("Button");
    leaveTheSocialService();
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(CivilizationRoom::scene());
}

void LevelsMap::bonusLevelsOnTap(platform::Object*) {
    GameMechanics::playSound("Button");
    leaveTheSocialService();
    // The flag is checked again now, so reaching every diamond opens the bonus room like any
    // other.
    if (checkGiftByDiamonds()) {
        GameMechanics::setCivilizationRoom("Bonus");
        goToTheRoom();
        return;
    }
    // The panel is created once; later taps slide the same panel.
    if (!panelBonusLevels_) {
        panelBonusLevels_ = PanelBonusLevels::panelWithYesSelector(menu_selector(LevelsMap::onYesTap),
                                                                   menu_selector(LevelsMap::onNoTap), this);
        addChild(panelBonusLevels_.get(), kMapPanelZ);
    }
    // Menus stop taking touches while the panel is up, so nothing behind it can be tapped.
    // hidePanelBonusLevels turns them back on.
    menu_->setIsTouchEnabled(false);
    menuBack_->setIsTouchEnabled(false);
    // Stopping any slide and restarting from just below the screen gives the same 0.15 s slide up,
    // even if the panel was moving down.
    panelBonusLevels_->stopAllActions();
    panelBonusLevels_->setPosition({0, -panelBonusLevels_->contentSize().height});
    panelBonusLevels_->runAction(nimbrel2d::CCMoveTo::actionWithDuration(kPanelSlide, {0, 0}));
}

void LevelsMap::onNoTap(platform::Object*) {
    GameMechanics::playSound("Button");
    hidePanelBonusLevels();
}

void LevelsMap::onYesTap(platform::Object*) {
    GameMechanics::playSound("Button");
    hidePanelBonusLevels();
    GameMechanics::changeMusicVolume(0);
    SocialInterface::shared().activateQuilletUIAtGifting();
}

// Menus take touches again at once. The panel slides 0.15 s down to just below the screen and
// stays there as a child for the next tap.
void LevelsMap::hidePanelBonusLevels() {
    menu_->setIsTouchEnabled(true);
    menuBack_->setIsTouchEnabled(true);
    panelBonusLevels_->stopAllActions();
    panelBonusLevels_->runAction(
        nimbrel2d::CCMoveTo::actionWithDuration(kPanelSlide, {0, -panelBonusLevels_->contentSize().height}));
}

void LevelsMap::backButtonCallback(platform::Object*) {
    GameMechanics::playSound("Button");
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(nimbrel2d::CCTransitionFade::transitionWithDuration(
        kMapFade, LoadingScene::sceneWithOldScene(ScreenName::LevelMap, ScreenName::MainMenu, true)));
}

LevelsMap::~LevelsMap() { platform::logDebug("=====> dealloc LevelsMap"); }

}  // namespace vantorals
