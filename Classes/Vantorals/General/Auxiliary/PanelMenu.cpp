/*
 * Builds the bottom bar of a running level and drives its time-score countdown. init reads the
 * starting score from GameMechanics, lays out the backdrop, the score label and the Menu, Skip and
 * Restart buttons, and schedules updateTimeScore. Every button goes through pressed, which clicks
 * and blocks all three. Menu and Skip then ask the parent GameLevel for its panel; only
 * unblockButtons turns the buttons back on. Restart schedules loadNextLevel, which rebuilds the
 * level.
 */
#include "Classes/Vantorals/General/Auxiliary/PanelMenu.h"

#include <string>

#include "Classes/Vantorals/General/Auxiliary/PanelParts.h"
#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCActionAnimate.h"
#include "libs/nimbrel2d/CCAnimation.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

// Seconds per countdown step: a score of 999 reaches 0 after about 400 seconds.
constexpr float kCountdownInterval = 0.4f;
// Restart replaces the scene from a call scheduled this long after the tap, rather than inside the
// tap's callback.
constexpr float kRestartDelay = 0.01f;
// Nine frames at 0.08 s each, so a diamond appears over 0.72 s.
constexpr float kDiamondFrameDelay = 0.08f;
constexpr int kDiamondFrames = 9;
// On the tablet the level's ground ends 84 points up the screen: the level sits 50 points up and its
// ground is 32 level units (34 points) high.
// The bar and its buttons stay below it, so no chain or amphora lies under them: the buttons, 96
// points square as drawn, are shown at seven eighths, standing on the screen's bottom edge.
constexpr float kTabletButtonScale = 0.875f;
// 96 × 0.875 gives 84 points of height, so a y of 42 puts each button's bottom at the layer's y 0.
constexpr float kTabletButtonY = 42;

using panelparts::frameButton;
using panelparts::frameSprite;

}  // namespace

bool PanelMenu::init() {
    if (!CCLayer::init()) return false;
    const bool tablet = oMacros::isTablet();
    if (tablet) setPosition({0, -50});
    // The countdown starts from the value GameMechanics holds when the bar is built.
    timeScore_ = GameMechanics::timeScore();
    setIsTouchEnabled(true);

    const platform::CGSize window = nimbrel2d::CCDirector::sharedDirector()->winSize();
    const float baseY = oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(14, 52);
    if (nimbrel2d::CCSprite* back = frameSprite("PanelBack.png")) {
        back->setPosition({window.width / 2, baseY});
        addChild(back);
    }
    if (tablet) {
        if (nimbrel2d::CCSprite* top = frameSprite("PanelBack2.png")) {
            // Tablet only: a second strip whose top edge meets the window's top.
            top->setPosition({window.width / 2, window.height - top->contentSize().height / 2});
            addChild(top);
        }
    }

    labelTime_ =
        panelparts::label(platform::format("%d", timeScore_), oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(16),
                          nimbrel2d::ccc3(204, 102, 0), 0.85f);
    if (labelTime_) {
        labelTime_->setAnchorPoint({0, 0.5f});
        // Left-anchored. On the phone, x is 334 minus half the starting width, so the first number
        // is centred on 334 and later, shorter numbers keep the same left edge.
        labelTime_->setPosition(tablet ? platform::CGPoint{682, 30}
                                       : platform::CGPoint{334 - labelTime_->contentSize().width / 2, 12});
        addChild(labelTime_);
    }

    const float buttonY = tablet ? kTabletButtonY : baseY;
    auto* menuButton =
        frameButton("MenuButton.png", "MenuButton_Down.png", this, menu_selector(PanelMenu::menuCallback));
    item3_ = frameButton("SkipButtonWithGem.png", "SkipButtonWithGem_Down.png", this,
                         menu_selector(PanelMenu::skipCallback));
    auto* restart = frameButton("RestartButton.png", "RestartButton_Down.png", this,
                                menu_selector(PanelMenu::resetCallback));
    if (tablet) {
        for (nimbrel2d::CCMenuItemSprite* button : {menuButton, item3_, restart}) {
            if (button) button->setScale(kTabletButtonScale);
        }
    }
    if (menuButton) menuButton->setPosition({oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(30, 64), buttonY});
    if (item3_) {
        // On the phone the Skip button sits 3 points above the other two.
        item3_->setPosition(
            {oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(134, 285.87f), buttonY + (tablet ? 0.0f : 3.0f)});
    }
    if (restart) {
        // The right edge is flush with the window, half the scaled width in from it; on the tablet
        // that is 96 × 0.875 / 2 = 42 points.
        restart->setPosition({window.width - restart->scale() * restart->contentSize().width / 2, buttonY});
    }
    // Buttons missing because of absent frames are left out.
    menu_ = panelparts::menuOf({menuButton, item3_, restart});
    if (menu_) addChild(menu_);

    // Ticks through the scheduler, so pausing the director also halts the countdown.
    schedule(schedule_selector(PanelMenu::updateTimeScore), kCountdownInterval);
    return true;
}

GameLevel* PanelMenu::level() const { return dynamic_cast<GameLevel*>(parent()); }

void PanelMenu::blockButtons() {
    if (menu_) menu_->setIsTouchEnabled(false);
}

void PanelMenu::unblockButtons() {
    if (menu_) menu_->setIsTouchEnabled(true);
}

void PanelMenu::pressed() {
    GameMechanics::playSound("Button");
    blockButtons();
}

void PanelMenu::menuCallback(platform::Object*) {
    pressed();
    // Without a GameLevel parent the buttons stay blocked and nothing opens.
    if (GameLevel* owner = level()) owner->showGameMenu();
}

void PanelMenu::skipCallback(platform::Object*) {
    pressed();
    if (GameLevel* owner = level()) owner->showPanelSkipLevel();
}

void PanelMenu::resetCallback(platform::Object*) {
    pressed();
    schedule(schedule_selector(PanelMenu::loadNextLevel), kRestartDelay);
}

// Unscheduled first, so it runs only once. The shared level is released before GameLevel::scene
// builds the new one.
void PanelMenu::loadNextLevel(nimbrel2d::ccTime) {
    unschedule(schedule_selector(PanelMenu::loadNextLevel));
    GameLevel::releaseSharedLevelPointer();
    // The restarted level keeps the level's graphics cached.
    GameMechanics::setLevelGraphicsMustBeRemoved(false);
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(GameLevel::scene());
}

// One point per tick while above 0. From 1, one tick shows 0; the next tick unschedules the timer
// and shows 0 again.
void PanelMenu::updateTimeScore(nimbrel2d::ccTime) {
    if (timeScore_ > 0) {
        --timeScore_;
    } else {
        unschedule(schedule_selector(PanelMenu::updateTimeScore));
        timeScore_ = 0;
    }
    if (labelTime_) labelTime_->setString(platform::format("%d", timeScore_));
}

void PanelMenu::diamondCollected(int count) {
    // Any count other than 1 or 2 is logged and ignored.
    if (count != 1 && count != 2) {
        platform::logMessage("The panel has no slot for diamond %d", count);
        return;
    }
    nimbrel2d::CCSprite* diamond = frameSprite("DiamondAppear1.png");
    if (!diamond) return;
    // The slots sit 22 points apart on the phone (256 and 278) and about 52 apart on the tablet.
    diamond->setPosition(count == 1 ? oMacros::m_ccp_IPHONE_IPAD_X(256, 14.5f, 526.93f, 34)
                                    : oMacros::m_ccp_IPHONE_IPAD_X(278, 14.5f, 579, 34));
    nimbrel2d::CCAnimation::FrameList frames;
    auto* cache = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    // Frames missing from the cache are skipped, so the animation may run with fewer than nine.
    for (int i = 1; i <= kDiamondFrames; ++i) {
        if (nimbrel2d::CCSpriteFrame* frame =
                cache->spriteFrameByName(platform::format("DiamondAppear%d.png", i))) {
            frames.emplace_back(frame);
        }
    }
    diamond->runAction(nimbrel2d::CCAnimate::actionWithAnimation(
        nimbrel2d::CCAnimation::animationWithName("Diamond", kDiamondFrameDelay, frames), false));
    addChild(diamond);
}

}  // namespace vantorals
