/*
 * Builds and runs the panel of a won level. init lays out the darkened backdrop, the frame and the
 * three buttons, with touches off. show needs the level as parent; it adds the diamonds, icons and
 * score labels and fades each tintable child in. Each fade's end calls blockAfterAppearing, which
 * pauses the director and enables the buttons. Every button first runs leaving, which undoes that
 * pause and the halved music. It then goes to the next level, a fresh copy of the same level, or
 * the civilization room.
 */
#include "Classes/Vantorals/General/Auxiliary/PanelLevelComplete.h"

#include <cmath>
#include <string>

#include "Classes/Vantorals/General/Auxiliary/LevelProgression.h"
#include "Classes/Vantorals/General/Auxiliary/PanelParts.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionColor.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCRGBAProtocol.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/foundation/Format.h"

namespace vantorals {

namespace {

// Seconds each child takes to fade in.
constexpr float kAppear = 0.5f;
constexpr float kPanelLeaveFade = 0.3f;
constexpr nimbrel2d::ccColor3B kTitleColour{136, 85, 34};
constexpr nimbrel2d::ccColor3B kScoreColour{153, 0, 0};
constexpr nimbrel2d::ccColor3B kSumColour{204, 0, 0};

/// Added to the authored y values on the tablet, before scaling.
float shift() { return oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(0, 30); }

platform::CGPoint scaled(float x, float y) { return oMacros::m_ccp_SCALE_POS_X(x, y); }

// Places the child and adds it at depth z. A null child, from a missing frame, is skipped, so the
// panel shows without it.
void addToPanelAt(nimbrel2d::CCNode* parent, nimbrel2d::CCNode* child, platform::CGPoint position, int z) {
    if (!child) return;
    child->setPosition(position);
    parent->addChild(child, z);
}

float musicVolume() { return nimbrelsound::SimpleAudioEngine::sharedEngine()->backgroundMusicVolume(); }

}  // namespace

bool PanelLevelComplete::init() {
    if (!CCLayer::init()) return false;
    const bool tablet = oMacros::isTablet();
    // The same 50-point drop as PanelMenu uses on the tablet.
    if (tablet) setPosition({0, -50});
    darknessBackground_ = panelparts::darknessBackground();
    if (darknessBackground_) addChild(darknessBackground_);
    levelCompletedBackground_ = panelparts::frameSprite("LevelCompletedBackground.png");
    if (levelCompletedBackground_) {
        // On the tablet the frame's y is half its own height, which puts its bottom edge on the
        // layer's origin; its x is scaled. The phone uses the authored point.
        levelCompletedBackground_->setPosition(
            tablet ? platform::CGPoint{float(242.225 * oMacros::kTabletScale),
                                       levelCompletedBackground_->contentSize().height / 2}
                   : platform::CGPoint{242.225f, 143});
        addChild(levelCompletedBackground_);
    }
    const float s = shift();
    auto* next = panelparts::frameButton("NextButton.png", "NextButton_Down.png", this,
                                         menu_selector(PanelLevelComplete::onNextLevelTap));
    auto* replay = panelparts::frameButton("ReplayButton.png", "ReplayButton_Down.png", this,
                                           menu_selector(PanelLevelComplete::onReplayTap));
    auto* levels = panelparts::frameButton("LevelsButton.png", "LevelsButton_Down.png", this,
                                           menu_selector(PanelLevelComplete::onLevelsTap));
    if (next) next->setPosition(scaled(286, s + 105.5f));
    if (replay) replay->setPosition(scaled(173.5f, s + 122.5f));
    if (levels) levels->setPosition(scaled(192.45f, s + 75));
    // Touches stay off until blockAfterAppearing, so no button responds during the fade-in.
    menu_ = panelparts::menuOf({next, replay, levels});
    if (menu_) {
        menu_->setIsTouchEnabled(false);
        addChild(menu_, 1);
    }
    return true;
}

GameLevel* PanelLevelComplete::level() const { return dynamic_cast<GameLevel*>(parent()); }

void PanelLevelComplete::show() {
    // Halved here and doubled in leaving: for example, 0.8 becomes 0.4 and returns to 0.8.
    GameMechanics::changeMusicVolume(musicVolume() / 2);
    GameMechanics::playSound("LevelCompleted");
    GameLevel* owner = level();
    // Without a GameLevel parent both scores are 0 and no diamond is drawn.
    const int diamonds = owner ? owner->diamondsCollected() : 0;
    const int time = owner ? owner->timeScore() : 0;
    const float s = shift();

    // The first diamond sprite shows for any positive count; the second for any count other than
    // 1, so 2 or more show two.
    if (diamonds > 0) {
        const auto k = [](float v) { return oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(v); };
        const bool tablet = oMacros::isTablet();
        addToPanelAt(this, panelparts::frameSprite("DiamondPanelLevelCompleted.png"),
                     tablet ? platform::CGPoint{k(217.5f), k(s + 250)} : platform::CGPoint{219.5f, 251.5f},
                     1);
        if (diamonds != 1) {
            addToPanelAt(
                this, panelparts::frameSprite("DiamondPanelLevelCompleted.png"),
                tablet ? platform::CGPoint{k(253.5f), k(s + 250)} : platform::CGPoint{255.5f, 251.5f}, 1);
        }
    }
    addToPanelAt(this, panelparts::frameSprite("LinePanelLevelCompleted.png"), scaled(235, s + 173.75f), 1);
    addToPanelAt(this, panelparts::frameSprite("ClockScorePanelLevelCompleted.png"),
                 scaled(159.5f, s + 189.25f), 1);
    addToPanelAt(this, panelparts::frameSprite("DiamondScorePanelLevelCompleted.png"),
                 scaled(159.5f, s + 213.25f), 1);
    // Diamond points are the count times diamondScore. With a diamondScore of 250, two diamonds
    // give 500, and a time score of 300 then makes a final score of 800.
    addScoreLabels(time, diamonds * GameMechanics::diamondScore(), s);

    // Children that implement CCRGBAProtocol start invisible and fade in; all others are left as
    // they are. Every faded child ends its sequence by calling blockAfterAppearing, so it runs
    // once per child.
    nimbrel2d::CCArray* kids = children();
    for (unsigned i = 0; kids && i < kids->count(); ++i) {
        auto* child = static_cast<nimbrel2d::CCNode*>(kids->objectAtIndex(i));
        auto* tinted = dynamic_cast<nimbrel2d::CCRGBAProtocol*>(child);
        if (!tinted) continue;
        tinted->setOpacity(0);
        child->runAction(nimbrel2d::CCSequence::actions(
            nimbrel2d::CCFadeIn::actionWithDuration(kAppear),
            nimbrel2d::CCCallFunc::actionWithTarget(
                this, callfunc_selector(PanelLevelComplete::blockAfterAppearing))));
    }
}

// Adds three rows, each a title and a number: time, diamond points and their sum. The numbers are
// anchored at their right edge at x 317, so wider numbers grow leftward.
void PanelLevelComplete::addScoreLabels(int time, int diamondPoints, float s) {
    const float size = oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(20);
    auto add = [&](const std::string& text, float x, float y, nimbrel2d::ccColor3B colour,
                   bool rightAligned) {
        nimbrel2d::CCLabelTTF* made = panelparts::label(text, size, colour, 0.815f);
        if (!made) return;
        if (rightAligned) made->setAnchorPoint({1, 0.5f});
        addToPanelAt(this, made, scaled(x, s + y), 0);
    };
    add("score", 199.4f, 190, kTitleColour, false);
    add(platform::format("%d", time), 317, 190, kScoreColour, true);
    add("score", 199.4f, 212.6f, kTitleColour, false);
    add(platform::format("%d", diamondPoints), 317, 212.6f, kScoreColour, true);
    add("final score", 207.05f, 158.5f, kTitleColour, false);
    add(platform::format("%d", time + diamondPoints), 317, 158.5f, kSumColour, true);
}

// The first call pauses the director and enables the buttons; later calls from the other fades
// repeat the same settings.
void PanelLevelComplete::blockAfterAppearing() {
    nimbrel2d::CCDirector::sharedDirector()->pause();
    if (menu_) menu_->setIsTouchEnabled(true);
}

// Reverses what show and blockAfterAppearing set before any scene change, so the director is not
// left paused and the music returns to its level.
void PanelLevelComplete::leaving() {
    if (menu_) menu_->setIsTouchEnabled(false);
    nimbrel2d::CCDirector::sharedDirector()->resume();
    GameMechanics::changeMusicVolume(musicVolume() * 2);
    GameMechanics::playSound("Button");
}

void PanelLevelComplete::onNextLevelTap(platform::Object*) {
    leaving();
    // Passed as not skipped, so no room is flagged for unlocking.
    if (GameLevel* owner = level())
        progressFromLevel(owner->levelCivilization(), owner->levelNumber(), false);
}

void PanelLevelComplete::onReplayTap(platform::Object*) {
    leaving();
    // The same level again keeps its animation sheets.
    GameMechanics::setLevelGraphicsMustBeRemoved(false);
    // The shared level is dropped before GameLevel::scene builds its replacement.
    GameLevel::releaseSharedLevelPointer();
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(GameLevel::scene());
}

void PanelLevelComplete::onLevelsTap(platform::Object*) {
    leaving();
    // Records the room for the levels map; without a parent the earlier choice stays.
    if (GameLevel* owner = level()) GameMechanics::setCivilizationRoom(owner->levelCivilization());
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(nimbrel2d::CCTransitionFade::transitionWithDuration(
        kPanelLeaveFade,
        LoadingScene::sceneWithOldScene(ScreenName::GameLevel, ScreenName::CivilizationRoom, true)));
}

}  // namespace vantorals
