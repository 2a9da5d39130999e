/*
 * Builds the push buttons of scripted levels as a layer holding a one-item menu. Each button has a
 * normal and a pressed image, each made of a button frame with a sign frame added as a child. The
 * menu item calls the private pressed, which forwards the sender to the stored target and
 * selector. initWithType fails when the type is neither of the two it knows or any of the four
 * frames is missing. buttonWithType passes that outcome, with the new object, to
 * autoreleaseIfInitialised.
 */
#include "Classes/Vantorals/SpecialLevels/TouchButton.h"

#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

/// The button's picture with its sign centred on it, turned upright for "upDown"; null when a
/// frame is missing (logged).
nimbrel2d::CCSprite* buttonImage(const char* button, const char* sign, bool upright, float signAnchorY) {
    auto* frames = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    // Both frames are checked before any sprite is made, so a missing sign never leaves a bare
    // button image behind.
    for (const char* frame : {button, sign}) {
        if (!frames->spriteFrameByName(frame)) {
            platform::logMessage("Touch button: no picture \"%s\"", frame);
            return nullptr;
        }
    }
    nimbrel2d::CCSprite* image = frames->createSpriteWithFrameName(button);
    nimbrel2d::CCSprite* signSprite = frames->createSpriteWithFrameName(sign);
    const platform::CGSize size = signSprite->contentSize();
    // The sign is placed at half of its own content size, within the button image that is its
    // parent.
    signSprite->setPosition({size.width / 2, size.height / 2});
    if (upright) {
        signSprite->setRotation(90);
        // Each image gets its own vertical anchor: 0.58 for the normal one and 0.45 for the
        // pressed one.
        signSprite->setAnchorPoint({0.5f, signAnchorY});
    }
    image->addChild(signSprite);
    return image;
}

}  // namespace

TouchButton* TouchButton::buttonWithType(const std::string& type, nimbrel2d::SEL_MenuHandler selector,
                                         platform::Object* target) {
    TouchButton* made = new TouchButton;
    return platform::autoreleaseIfInitialised(made, made->initWithType(type, selector, target));
}

bool TouchButton::initWithType(const std::string& type, nimbrel2d::SEL_MenuHandler selector,
                               platform::Object* target) {
    if (!CCLayer::init()) return false;
    // The comparison is exact, so any other spelling or case is logged and refused.
    if (type != "leftRight" && type != "upDown") {
        platform::logMessage("Touch button: no type \"%s\"", type.c_str());
        return false;
    }
    const bool upright = type == "upDown";
    nimbrel2d::CCSprite* normal = buttonImage("Button1_Empty.png", "ButtonLeftRightSign.png", upright, 0.58f);
    nimbrel2d::CCSprite* selected =
        buttonImage("Button1_Empty_Pressed.png", "ButtonLeftRightSign_Pressed.png", upright, 0.45f);
    // If either image fails, nothing is stored and no menu is added.
    if (!normal || !selected) return false;
    target_ = target;
    selector_ = selector;
    auto* item = nimbrel2d::CCMenuItemSprite::itemFromNormalSprite(normal, selected, this,
                                                                   menu_selector(TouchButton::pressed));
    nimbrel2d::CCMenu* menu = nimbrel2d::CCMenu::menuWithItems({item});
    // The menu sits at the layer's origin, so the item is positioned relative to the button layer
    // itself.
    menu->setPosition({0, 0});
    addChild(menu);
    return true;
}

void TouchButton::pressed(platform::Object* sender) {
    // The director stands still under the pause menu; a press there must not move platforms that
    // would then jump on resume.
    if (nimbrel2d::CCDirector::sharedDirector()->isPaused()) return;
    // The handler runs only when both a target and a selector are set; it is called as a
    // member-function pointer on the target.
    if (target_ && selector_) (target_.get()->*selector_)(sender);
}

}  // namespace vantorals
