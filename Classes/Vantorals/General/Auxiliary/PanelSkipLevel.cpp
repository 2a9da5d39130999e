/*
 * Builds the panel that offers to skip a level with the gem, and handles its answer. init lays out
 * the backdrop, the offer text and the Yes and No buttons with touches off. show slides the layer
 * up from below. When the layer arrives, blockAfterAppearing enables the buttons and pauses the
 * director. No clicks and hands the panel back to the level without resuming anything itself. Yes
 * resumes the director, records the skip and moves on as a skipped level.
 */
#include "Classes/Vantorals/General/Auxiliary/PanelSkipLevel.h"

#include "Classes/Vantorals/General/Auxiliary/LevelProgression.h"
#include "Classes/Vantorals/General/Auxiliary/PanelParts.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCActionCallFunc.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionMove.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCSprite.h"

namespace vantorals {

namespace {

// Seconds the panel takes to slide into place.
constexpr float kSlide = 0.15f;

platform::CGPoint scaledPosition(float x, float y) { return oMacros::m_ccp_SCALE_POS_X(x, y); }

// The 50-point tablet drop, matching the other panels' offset.
float tabletDrop() { return oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(0, 50); }

}  // namespace

bool PanelSkipLevel::init() {
    if (!CCLayer::init()) return false;
    // Reset before the text is added. addOfferUseMagicGemText sets it to 7, so both buttons end at
    // y 103.
    buttonsDeltaY_ = 0;
    if (nimbrel2d::CCSprite* shade = panelparts::darknessBackground()) addChild(shade);
    if (nimbrel2d::CCSprite* back = panelparts::frameSprite("SkipLevelBackground.png")) {
        back->setPosition(scaledPosition(207.725f, 155.75f));
        addChild(back);
    }
    // Must run before the buttons are placed, since it sets buttonsDeltaY_.
    addOfferUseMagicGemText();
    auto* yes = panelparts::frameButton("YesButton.png", "YesButton_Down.png", this,
                                        menu_selector(PanelSkipLevel::onYesTap));
    auto* no = panelparts::frameButton("NoButton.png", "NoButton_Down.png", this,
                                       menu_selector(PanelSkipLevel::onNoTap));
    if (yes) yes->setPosition(scaledPosition(206, float(buttonsDeltaY_ + 96)));
    if (no) no->setPosition(scaledPosition(293, float(buttonsDeltaY_ + 96)));
    menu_ = panelparts::menuOf({yes, no});
    if (menu_) {
        menu_->setIsTouchEnabled(false);
        addChild(menu_, 1);
    }
    return true;
}

void PanelSkipLevel::addOfferUseMagicGemText() {
    // A separate layer at z 10 holds the gem and the four lines above everything else; the monkey
    // goes on the panel itself.
    labelLayer_ = nimbrel2d::CCLayer::node();
    labelLayer_->setPosition({0, 0});
    addChild(labelLayer_, 10);
    if (nimbrel2d::CCSprite* gem = panelparts::frameSprite("MagicGemPanelSkip.png")) {
        gem->setPosition(scaledPosition(252, 267));
        labelLayer_->addChild(gem);
    }
    buttonsDeltaY_ = 7;
    // Four lines, 26 units apart, from 221 down to 143.
    const struct {
        const char* text;
        float y;
        float scaleX;
        nimbrel2d::ccColor3B colour;
    } lines[] = {
        {"WOULD YOU LIKE TO USE", 221, 0.85f, {183, 103, 20}},
        {"THE GEM", 195, 0.95f, {1, 100, 0}},
        {"OF UNLIMITED SKIPS", 169, 0.95f, {1, 100, 0}},
        {"NOW?", 143, 0.85f, {183, 103, 20}},
    };
    const float size = oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(18);
    for (const auto& line : lines) {
        if (nimbrel2d::CCLabelTTF* text = panelparts::label(line.text, size, line.colour, line.scaleX)) {
            text->setPosition(scaledPosition(252, line.y));
            labelLayer_->addChild(text);
        }
    }
    if (nimbrel2d::CCSprite* monkey = panelparts::frameSprite("MonkeySkipText1.png")) {
        monkey->setPosition(scaledPosition(260, 37));
        addChild(monkey);
    }
}

GameLevel* PanelSkipLevel::level() const { return dynamic_cast<GameLevel*>(parent()); }

void PanelSkipLevel::show() {
    if (menu_) menu_->setIsTouchEnabled(false);
    // Starts one content height plus the tablet drop below its resting y of −drop, then moves up.
    // For example, a layer 320 high on the phone slides from −320 to 0.
    setPosition({0, -contentSize().height - tabletDrop()});
    runAction(
        nimbrel2d::CCSequence::actions(nimbrel2d::CCMoveTo::actionWithDuration(kSlide, {0, -tabletDrop()}),
                                       nimbrel2d::CCCallFunc::actionWithTarget(
                                           this, callfunc_selector(PanelSkipLevel::blockAfterAppearing))));
}

// The same two steps as the level-complete panel, in the opposite order.
void PanelSkipLevel::blockAfterAppearing() {
    if (menu_) menu_->setIsTouchEnabled(true);
    nimbrel2d::CCDirector::sharedDirector()->pause();
}

// Only resumes the director; touches, position and removal are left to the caller.
void PanelSkipLevel::hide() { nimbrel2d::CCDirector::sharedDirector()->resume(); }

void PanelSkipLevel::onNoTap(platform::Object*) {
    GameMechanics::playSound("Button");
    // Without a GameLevel parent, a tap only plays the click.
    if (GameLevel* owner = level()) owner->hidePanelSkipLevel(false);
}

void PanelSkipLevel::onYesTap(platform::Object*) {
    // Resumed before anything else; without a GameLevel parent, the resume and the click are all
    // that Yes does.
    nimbrel2d::CCDirector::sharedDirector()->resume();
    GameMechanics::playSound("Button");
    GameLevel* owner = level();
    if (!owner) return;
    // Touches off, so a second tap cannot record the skip again.
    if (menu_) menu_->setIsTouchEnabled(false);
    GameMechanics::levelIsSkipped(owner->levelCivilization(), owner->levelNumber());
    // Passed as skipped, so the last level of Rome or the Vikings can flag the next room for
    // unlocking.
    progressFromLevel(owner->levelCivilization(), owner->levelNumber(), true);
}

}  // namespace vantorals
