/*
 * Builds the room screen for the civilization GameMechanics names: a background picture, a back
 * button, diamond and score labels, and one LevelButton per grid position. buttonPositions turns a
 * static row table into points, level 1 first, and init numbers the buttons in that order, so the
 * row counts fix how many levels a room shows. The back button returns to the levels map, and the
 * running screen is announced only after the enter transition finishes.
 */
#include "Classes/Vantorals/General/Scenes/CivilizationRoom.h"

#include <string>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/LevelOrder.h"
#include "Classes/Vantorals/General/Scenes/LevelButton.h"
#include "Classes/Vantorals/General/Scenes/LevelsMap.h"
#include "Classes/Vantorals/General/Scenes/ScreenArt.h"
#include "Classes/Vantorals/General/Scenes/ScreenRegistry.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCScene.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCTextureCache.h"
#include "platform/foundation/Log.h"

namespace vantorals {

namespace {

constexpr nimbrel2d::ccColor3B kBrown{135, 84, 40};
constexpr float kLabelScaleX = 0.815f;
constexpr int kRoomButtonZ = 10;

/// A row of buttons: how many, the first one's x and the step to the next, in phone points.
struct Row {
    int count;
    float startX, step;
};

/// A room's grid: the first row's height on each device, the height the rows are spread down to
/// (phone, tablet), how many gaps that makes, and the rows.
struct Grid {
    float firstYPhone, firstYTablet;
    float lastYPhone, lastYTablet;
    int gaps;
    std::vector<Row> rows;
};

// Rows run top to bottom; 6, 7, 4 and 3 give 20 buttons, and the bonus grid's 5, 3 and 2 give 10.
const Grid kCivilizationGrid{
    270, 310, 50, 75, 3, {{6, 61.3f, 72.4f}, {7, 38, 68}, {4, 42, 69.333336f}, {3, 106, 68.65f}}};
const Grid kBonusGrid{239.5f, 270, 75,
                      75,     2,   {{5, 73.25f, 81.75f}, {3, 99.25f, 81.975f}, {2, 135.275f, 78.425f}}};

nimbrel2d::CCLabelTTF* roomLabel(const std::string& text, platform::CGPoint at) {
    nimbrel2d::CCLabelTTF* label = ScreenArt::label(text, oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(15), kBrown);
    label->setScaleX(kLabelScaleX);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(at);
    return label;
}

}  // namespace

nimbrel2d::CCScene* CivilizationRoom::scene() { return ScreenArt::sceneWith(CivilizationRoom::node()); }

std::vector<platform::CGPoint> CivilizationRoom::buttonPositions(bool bonus) {
    const Grid& grid = bonus ? kBonusGrid : kCivilizationGrid;
    const float firstY = oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(grid.firstYPhone, grid.firstYTablet);
    const float lastY = oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(grid.lastYPhone, grid.lastYTablet);
    // Rows are spaced evenly. On a phone the civilization grid gets (270 - 50) / 3 ≈ 73.3, putting
    // rows at 270, 196.7, 123.3 and 50. gaps is one less than the row count, so the last row lands
    // on lastY.
    const float spacing = (firstY - lastY) / grid.gaps;
    std::vector<platform::CGPoint> positions;
    float y = firstY;
    for (const Row& row : grid.rows) {
        float x = row.startX;
        for (int i = 0; i < row.count; ++i, x += row.step)
            positions.push_back(oMacros::m_ccp_SCALE_POS_X(x, y));
        // y drops once per row, after all its buttons, so every button in a row shares one height.
        y -= spacing;
    }
    return positions;
}

void CivilizationRoom::onEnterTransitionDidFinish() {
    CCLayer::onEnterTransitionDidFinish();
    ScreenRegistry::announceRunning(ScreenName::CivilizationRoom);
}

bool CivilizationRoom::init() {
    if (!CCLayer::init()) return false;
    const std::string civilization = GameMechanics::civilizationRoom();
    // Only the name "Bonus" selects the bonus grid; any other name uses the civilization grid.
    const bool bonus = civilization == "Bonus";
    setIsTouchEnabled(false);
    ScreenArt::resumeDirector();
    GameMechanics::playMusic("MainMenuMusic.mp3");

    const platform::CGSize size = ScreenArt::winSize();
    nimbrel2d::CCSprite* background = ScreenArt::file("Room" + civilization + "Background.png");
    background->setPosition({size.width / 2, size.height / 2});
    addChild(background);

    auto* back = ScreenArt::button("BackButton.png", "BackButton_Down.png", this,
                                   menu_selector(CivilizationRoom::backButtonCallback));
    back->setPosition(
        oMacros::m_ccp_IPHONE_IPAD_X(37, 18, oMacros::m_MULTIPLIER_IPHONE_IPAD(37), ScreenArt::kTabletBackY));
    nimbrel2d::CCMenu* menu = nimbrel2d::CCMenu::menuWithItems({back});
    menu->setPosition({0, 0});
    addChild(menu);

    nimbrel2d::CCSprite* diamond = ScreenArt::frame("DiamondPanelLevelCompleted.png");
    diamond->setPosition(oMacros::m_ccp_SCALE_POS_X(325.75f, 118.05f));
    diamond->setScale(0.576f);
    addChild(diamond);
    // Collected over total diamonds, e.g. "12/40".
    addChild(roomLabel(std::to_string(GameMechanics::getCivilizationDiamondsCollected(civilization)) + "/" +
                           std::to_string(LevelOrder::diamondCount(civilization)),
                       oMacros::m_ccp_SCALE_POS_X(339.35f, 117.3f)));
    addChild(roomLabel(civilization + " score", oMacros::m_ccp_SCALE_POS_X(341.9f, 92.8f)));
    addChild(roomLabel(std::to_string(GameMechanics::getCivilizationScore(civilization)),
                       oMacros::m_ccp_SCALE_POS_X(344.4f, 76.55f)));

    int number = 1;
    // number goes up with each position, so the nth point gets level n. Buttons sit at z 10, above
    // the background, which is added with the default order.
    for (platform::CGPoint at : buttonPositions(bonus)) {
        LevelButton* button = LevelButton::buttonWithNumber(number++, civilization);
        button->setPosition(at);
        addChild(button, kRoomButtonZ);
    }
    return true;
}

CivilizationRoom::~CivilizationRoom() { platform::logDebug("=====> dealloc CivilizationRoom"); }

void CivilizationRoom::backButtonCallback(platform::Object*) {
    platform::logDebug("%s", nimbrel2d::CCTextureCache::sharedTextureCache()->description().c_str());
    GameMechanics::playSound("Button");
    nimbrel2d::CCDirector::sharedDirector()->replaceScene(LevelsMap::scene());
}

}  // namespace vantorals
