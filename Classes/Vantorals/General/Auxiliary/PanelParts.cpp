/*
 * Builds the sprites, buttons, menus, backdrop and labels shared by the in-level panels. Each
 * builder checks its source first. Where a frame or picture is missing, it logs and returns
 * nullptr, so callers place whatever exists and skip the rest.
 */
#include "Classes/Vantorals/General/Auxiliary/PanelParts.h"

#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "platform/foundation/Log.h"

namespace vantorals::panelparts {

nimbrel2d::CCSprite* frameSprite(const std::string& frameName) {
    auto* frames = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache();
    // Checked first so that a missing frame is logged by name rather than passed to
    // createSpriteWithFrameName.
    if (!frames->spriteFrameByName(frameName)) {
        platform::logMessage("No frame \"%s\" for a panel", frameName.c_str());
        return nullptr;
    }
    return frames->createSpriteWithFrameName(frameName);
}

nimbrel2d::CCMenuItemSprite* frameButton(const std::string& normal, const std::string& pressed,
                                         platform::Object* target, nimbrel2d::SEL_MenuHandler selector) {
    nimbrel2d::CCSprite* normalImage = frameSprite(normal);
    // Without the normal image there is no button; a missing pressed image is passed on as null.
    if (!normalImage) return nullptr;
    return nimbrel2d::CCMenuItemSprite::itemFromNormalSprite(normalImage, frameSprite(pressed), target,
                                                             selector);
}

nimbrel2d::CCMenu* menuOf(const std::vector<nimbrel2d::CCMenuItem*>& items) {
    // Null items are dropped and order is kept, so {a, null, b} gives a menu of a and b.
    std::vector<nimbrel2d::CCMenuItem*> present;
    for (nimbrel2d::CCMenuItem* item : items) {
        if (item) present.push_back(item);
    }
    nimbrel2d::CCMenu* menu = nimbrel2d::CCMenu::menuWithItems(present);
    // At (0, 0), the items' own positions count from the parent's origin.
    if (menu) menu->setPosition({0, 0});
    return menu;
}

nimbrel2d::CCSprite* darknessBackground() {
    nimbrel2d::CCSprite* shade = nimbrel2d::CCSprite::spriteWithFile("DarknessBackground.png");
    if (!shade) {
        platform::logMessage("No picture \"DarknessBackground.png\" for a panel");
        return nullptr;
    }
    platform::CGSize window = nimbrel2d::CCDirector::sharedDirector()->winSize();
    platform::CGSize own = shade->contentSize();
    // A zero size would divide by zero, so such a sprite keeps its own scale. For example, a
    // 480×320 window over a 240×160 picture scales it by 2 on each axis.
    if (own.width > 0 && own.height > 0) {
        shade->setScaleX(window.width / own.width);
        shade->setScaleY(window.height / own.height);
    }
    shade->setPosition({window.width / 2, window.height / 2});
    return shade;
}

nimbrel2d::CCLabelTTF* label(const std::string& text, float size, nimbrel2d::ccColor3B colour, float scaleX) {
    nimbrel2d::CCLabelTTF* made = nimbrel2d::CCLabelTTF::labelWithString(text, "Newland.ttf", size);
    if (!made) return nullptr;
    made->setColor(colour);
    // Only the width is scaled: 0.85 narrows the text to 85% of its width.
    made->setScaleX(scaleX);
    return made;
}

}  // namespace vantorals::panelparts
