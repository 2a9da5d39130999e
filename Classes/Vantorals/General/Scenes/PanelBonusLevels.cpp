/*
 * Builds the bonus-levels offer as a single layer, laid out once in initWithYesSelector and never
 * updated afterwards. It stacks a darkness picture stretched over the window, the panel picture
 * slightly below centre, a menu of Yes and No buttons and two labels. The buttons send the
 * caller's selectors to the caller's target. The labels show the diamonds collected and the
 * civilizations' total, read when the panel is made.
 */
#include "Classes/Vantorals/General/Scenes/PanelBonusLevels.h"

#include <string>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelOrder.h"
#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCMenuItem.h"
#include "libs/nimbrel2d/CCSprite.h"

namespace vantorals {

namespace {
// The count's colour and the total's; the two labels sit side by side and read as one text in two
// colours.
constexpr nimbrel2d::ccColor3B kCountColour{146, 62, 12}, kTotalColour{81, 62, 149};
// Applied to both labels only after their positions are computed, so the centring arithmetic below
// works on the unscaled widths.
constexpr float kBonusLabelScaleX = 0.815f;
}  // namespace

PanelBonusLevels* PanelBonusLevels::panelWithYesSelector(nimbrel2d::SEL_MenuHandler yes,
                                                         nimbrel2d::SEL_MenuHandler no,
                                                         platform::Object* target) {
    auto* made = new PanelBonusLevels;
    // The new panel and the result of its init go together to platform::autoreleaseIfInitialised,
    // which decides what the caller gets back.
    return platform::autoreleaseIfInitialised(made, made->initWithYesSelector(yes, no, target));
}

bool PanelBonusLevels::initWithYesSelector(nimbrel2d::SEL_MenuHandler yes, nimbrel2d::SEL_MenuHandler no,
                                           platform::Object* target) {
    // On a failed layer init nothing is added and the factory receives false.
    if (!CCLayer::init()) return false;
    setIsTouchEnabled(true);
    const platform::CGSize size = ScreenArt::winSize();
    // A vertical offset (-10 or -15 as given to the macro) shared by the panel picture and the
    // button row, so both move together.
    const float dy = oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(-10, -15);

    nimbrel2d::CCSprite* darkness = ScreenArt::file("DarknessBackground.png");
    // ScreenArt::file answers an empty sprite for a missing picture; the guard keeps its zero
    // width out of the divisions, leaving it unscaled at the centre.
    if (darkness->contentSize().width > 0) {
        // Each axis is scaled on its own so the picture covers the window exactly; a 240x160
        // picture in a 480x320 window gets 2 and 2.
        darkness->setScaleX(size.width / darkness->contentSize().width);
        darkness->setScaleY(size.height / darkness->contentSize().height);
    }
    darkness->setPosition({size.width / 2, size.height / 2});
    addChild(darkness);
    nimbrel2d::CCSprite* background = ScreenArt::file("BonusLevelsPanelBackground.png");
    background->setPosition({size.width / 2, size.height / 2 + dy});
    addChild(background);

    // Measured from dy, so the buttons keep their place on the panel picture.
    const float buttonsY = dy + oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(83, 112);
    auto* yesItem = ScreenArt::button("YesResetProgress.png", "YesResetProgress_Down.png", target, yes);
    yesItem->setPosition(oMacros::m_ccp_SCALE_POS_X(162, buttonsY));
    auto* noItem = ScreenArt::button("NoResetProgress.png", "NoResetProgress_Down.png", target, no);
    noItem->setPosition(oMacros::m_ccp_SCALE_POS_X(318, buttonsY));
    nimbrel2d::CCMenu* menu = nimbrel2d::CCMenu::menuWithItems({yesItem, noItem});
    // With the menu at the origin, the items' positions are layer coordinates.
    menu->setPosition({0, 0});
    // Z order 1 draws the buttons above the two pictures, which were added at the default order.
    addChild(menu, 1);

    // The count and the total read as one text, centred between the two edges.
    const float labelSize = oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(20);
    // The labels' shared baseline height, above the window's centre.
    const float y = size.height / 2 + oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(116, 256);
    nimbrel2d::CCLabelTTF* count =
        ScreenArt::label(std::to_string(GameMechanics::getTotalDiamondsCollected()), labelSize, kCountColour);
    nimbrel2d::CCLabelTTF* total =
        ScreenArt::label(std::string("/").append(std::to_string(LevelOrder::civilizationsDiamondCount())),
                         labelSize, kTotalColour);
    const float left = size.width / 2 - oMacros::m_MULTIPLIER_IPHONE_IPAD(10);
    const float right = size.width / 2 + oMacros::m_MULTIPLIER_IPHONE_IPAD(40);
    const float countWidth = count->contentSize().width, totalWidth = total->contentSize().width;
    // The pair's width is centred in the span from left to right, then moved half the count's
    // width because the arithmetic treats positions as label centres. If the multiplier answers 10
    // and 40 unchanged with a 480 window, left is 230 and right is 280. With widths 20 and 40,
    // countX = 230 + (50 - 60)/2 + 10 = 235. A pair wider than the span spills past both edges
    // equally.
    const float countX = left + ((right - left) - (countWidth + totalWidth)) / 2 + countWidth / 2;
    count->setPosition({countX, y});
    // The total's centre is the count's right edge plus half the total's width, pulled back by the
    // multiplier of 5 so the slash hugs the count. Continuing the example: 235 + 10 + 20 - 5 =
    // 260.
    total->setPosition({countX + countWidth / 2 + totalWidth / 2 - oMacros::m_MULTIPLIER_IPHONE_IPAD(5), y});
    for (nimbrel2d::CCLabelTTF* label : {count, total}) {
        label->setScaleX(kBonusLabelScaleX);
        addChild(label);
    }
    return true;
}

}  // namespace vantorals
