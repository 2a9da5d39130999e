/*
 * Checks the level map on both phone and tablet by finding its sprites and labels through their z
 * order and exact positions. The room cases reset progress, set a diamond total or an unlock flag,
 * and show the map twice: the first showing opens due rooms with particles and fades their closed
 * pictures, and the second shows they stay open without replaying. Other tests check the price
 * labels and their diamond icons, the 120-diamond gift, the bonus tap and its offer panel, taps on
 * rooms and on Back, and that the bottom-bar totals stay apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/CivilizationRoom.h"
#include "Classes/Vantorals/General/Scenes/LevelsMap.h"
#include "Classes/Vantorals/General/Scenes/LoadingScene.h"
#include "Classes/Vantorals/General/Scenes/PanelBonusLevels.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/NimbrelSound/SimpleAudioEngine.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "libs/nimbrel2d/CCMenu.h"
#include "libs/nimbrel2d/CCParticleSystemQuad.h"
#include "libs/nimbrel2d/CCSprite.h"
#include "libs/nimbrel2d/CCSpriteFrameCache.h"
#include "libs/nimbrel2d/CCTransition.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "tests/Classes/Vantorals/General/Scenes/ScreenFixture.h"
#include "tests/Classes/Vantorals/SpecialLevels/BonusLevels.h"

namespace vantorals::test {
namespace {

using platform::CGPoint;

// Runs a phone coordinate through the device multiplier, so one set of numbers serves both
// devices.
float m(float value) { return oMacros::m_MULTIPLIER_IPHONE_IPAD(value); }
// Each position is built with the same macro and arguments the lookups and taps need. The helpers
// compare positions exactly, so any change here must match the map's layout precisely.
CGPoint vikingsPosition() { return oMacros::m_ccp_IPHONE_IPAD_X(239.1f, 196, m(239.1f), 495); }
CGPoint incaPosition() { return oMacros::m_ccp_IPHONE_IPAD_X(396, 196, m(396), 495); }
CGPoint romePosition() { return oMacros::m_ccp_IPHONE_IPAD_X(81, 194, m(81), 490); }
CGPoint bonusPosition() { return oMacros::m_ccp_IPHONE_IPAD_X(125, 43, m(125), m(43) + 45); }

/// The closed picture of a room: the sprite at z 5 on the room's button.
nimbrel2d::CCSprite* closedPicture(LevelsMap* map, CGPoint room) {
    // Uses exact float equality, so a closed picture placed even slightly off the computed point
    // is not found.
    for (nimbrel2d::CCSprite* sprite : childrenOf<nimbrel2d::CCSprite>(map)) {
        if (sprite->zOrder() == 5 && sprite->position().x == room.x && sprite->position().y == room.y)
            return sprite;
    }
    // A null result means the map made no closed picture for that room, which is what a room
    // opened on an earlier showing gives.
    return nullptr;
}

/// The threshold label of a closed room, at z 7 ("" once the room is due).
nimbrel2d::CCLabelTTF* thresholdLabel(LevelsMap* map) {
    // Returns the first z-7 label in child order. The room test expects "20", so it relies on the
    // Vikings label coming before the Inca one.
    for (auto* label : childrenOf<nimbrel2d::CCLabelTTF>(map)) {
        if (label->zOrder() == 7) return label;
    }
    return nullptr;
}

class LevelsMapTest : public ScreenOnDevicesTest {
protected:
    LevelsMap* showMap() { return show<LevelsMap>(LevelsMap::scene()); }
    // One particle system is added for each room that opens during this showing.
    int particles(LevelsMap* map) { return int(childrenOf<nimbrel2d::CCParticleSystemQuad>(map).size()); }
};

// The flags ask GameMechanics to unlock a room whatever the diamonds. The two Opens fields are the
// expected results.
struct RoomCase {
    const char* name;
    int diamonds;
    bool vikingsFlag, incaFlag;
    bool vikingsOpens, incaOpens;
};

TEST_P(LevelsMapTest, RoomsOpenOnceWithParticlesWhenTheirTimeHasCome) {
    // With 19 diamonds nothing opens, 20 opens Vikings, and 50 opens both rooms. Each flag opens
    // its own room with zero diamonds.
    const std::vector<RoomCase> cases = {
        {"19 diamonds", 19, false, false, false, false}, {"20 diamonds", 20, false, false, true, false},
        {"50 diamonds", 50, false, false, true, true},   {"Vikings asked for", 0, true, false, true, false},
        {"Inca asked for", 0, false, true, false, true},
    };
    for (const RoomCase& room : cases) {
        SCOPED_TRACE(room.name);
        // Progress is reset for each case so the diamond totals do not add up across cases.
        GameMechanics::resetProgress();
        collect(room.diamonds);
        GameMechanics::setVikingsRoomMustBeUnlocked(room.vikingsFlag);
        GameMechanics::setIncaRoomMustBeUnlocked(room.incaFlag);

        LevelsMap* map = showMap();
        nimbrel2d::CCSprite* vikingsClosed = closedPicture(map, vikingsPosition());
        nimbrel2d::CCSprite* incaClosed = closedPicture(map, incaPosition());
        ASSERT_TRUE(vikingsClosed && incaClosed);
        EXPECT_EQ(room.vikingsOpens, GameMechanics::getCivilizationIsOpen("Vikings"));
        EXPECT_EQ(room.incaOpens, GameMechanics::getCivilizationIsOpen("Inca"));
        // For example, 50 diamonds opens two rooms and expects two particle systems.
        EXPECT_EQ(int(room.vikingsOpens) + int(room.incaOpens), particles(map));
        if (!room.vikingsOpens) {
            EXPECT_EQ("20", thresholdLabel(map)->string());
        }
        // 1.5 s lets the fade of the due pictures run to its end.
        runFor(1.5);
        // The closed pictures that were due fade out; the others stay.
        EXPECT_EQ(room.vikingsOpens ? 0 : 255, vikingsClosed->opacity());
        EXPECT_EQ(room.incaOpens ? 0 : 255, incaClosed->opacity());

        // On a second showing, opened rooms get no particles and no closed picture; only rooms
        // still closed keep theirs.
        LevelsMap* again = showMap();
        EXPECT_EQ(0, particles(again));
        EXPECT_EQ(!room.vikingsOpens, closedPicture(again, vikingsPosition()) != nullptr);
        EXPECT_EQ(!room.incaOpens, closedPicture(again, incaPosition()) != nullptr);
        // Clears both flags so they do not carry on past this case.
        GameMechanics::setVikingsRoomMustBeUnlocked(false);
        GameMechanics::setIncaRoomMustBeUnlocked(false);
    }
}

/// The diamonds before a label of the map: a sprite of the map's diamond at the label's height whose
/// right edge stands just left of the label's text.
nimbrel2d::CCSprite* diamondBefore(LevelsMap* map, nimbrel2d::CCLabelTTF* label) {
    // Diamonds are recognised by the frame they display, not by their position alone.
    auto* diamond = nimbrel2d::CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
        "DiamondPanelLevelCompleted.png");
    const platform::CGRect text = label->boundingBox();
    for (nimbrel2d::CCSprite* sprite : childrenOf<nimbrel2d::CCSprite>(map)) {
        if (!sprite->isFrameDisplayed(diamond)) continue;
        const platform::CGRect box = sprite->boundingBox();
        // For example, label text starting at x 100 and a sprite ending at 97 gives a gap of 3,
        // which matches if it is at most m(6). A sprite that overlaps the text gives a negative
        // gap and is skipped.
        const float gap = text.origin.x - (box.origin.x + box.size.width);
        const float middle = box.origin.y + box.size.height / 2,
                    textMiddle = text.origin.y + text.size.height / 2;
        // The vertical centres must also agree within m(3).
        if (gap >= 0 && gap <= m(6) && std::abs(middle - textMiddle) <= m(3)) return sprite;
    }
    return nullptr;
}

TEST_P(LevelsMapTest, EachClosedRoomsPriceReadsAsDiamonds) {
    const std::vector<RoomCase> cases = {
        {"nothing collected", 0, false, false, false, false},
        {"Vikings due", 20, false, false, true, false},
    };
    for (const RoomCase& room : cases) {
        SCOPED_TRACE(room.name);
        GameMechanics::resetProgress();
        collect(room.diamonds);
        LevelsMap* map = showMap();
        std::vector<std::string> prices;
        for (auto* label : childrenOf<nimbrel2d::CCLabelTTF>(map)) {
            if (label->zOrder() != 7) continue;
            nimbrel2d::CCSprite* diamond = diamondBefore(map, label);
            // An empty price marks a room that is due to open.
            if (label->string().empty()) {
                // A room about to open shows no price, nor a diamond for one.
                EXPECT_TRUE(!diamond || !diamond->visible());
                continue;
            }
            prices.push_back(label->string());
            ASSERT_TRUE(diamond) << "no diamond before the price " << label->string();
            EXPECT_TRUE(diamond->visible());
        }
        // With nothing collected both prices show. At 20 diamonds Vikings is due, so only Inca's
        // 50 remains.
        const std::vector<std::string> expected =
            room.vikingsOpens ? std::vector<std::string>{"50"} : std::vector<std::string>{"20", "50"};
        EXPECT_EQ(prices, expected);
    }
}

// Each of the three civilizations gives 20 levels × 2 diamonds = 40, so 120 is the gift threshold.
// It is checked when the map is shown.
TEST_P(LevelsMapTest, AllDiamondsOfTheThreeCivilizationsGiveTheGift) {
    collect(119);
    showMap();
    EXPECT_FALSE(GameMechanics::giftWasReceived());
    collect(120);
    showMap();
    EXPECT_TRUE(GameMechanics::giftWasReceived());
}

TEST_P(LevelsMapTest, BonusTapTestsTheDiamondsAgainAndEntersTheBonusRoom) {
    // 118 plus the two diamonds of Inca level 20 reaches 120 after the map was shown. The gift
    // then comes only from the test the bonus tap makes.
    collect(118);
    showMap();
    complete("Inca", 20, 2);  // 120 while the map shows
    silence();
    tap(bonusPosition());
    runFrames(1);
    EXPECT_TRUE(GameMechanics::giftWasReceived());
    EXPECT_EQ("Bonus", GameMechanics::civilizationRoom());
    EXPECT_NE(nullptr, runningLayer<CivilizationRoom>());
    EXPECT_EQ(2, clicks());  // the bonus tap and the way into the room
}

TEST_P(LevelsMapTest, OfferDisablesTheMapUntilAnsweredNo) {
    LevelsMap* map = showMap();
    tap(bonusPosition());
    runFor(0.3);
    PanelBonusLevels* panel = map->panelBonusLevels();
    ASSERT_TRUE(panel);
    // The panel at y 0 is shown; hidden, it sits at minus its own height.
    EXPECT_FLOAT_EQ(0, panel->position().y);
    EXPECT_FALSE(map->menu()->isTouchEnabled());
    EXPECT_FALSE(map->menuBack()->isTouchEnabled());
    // While the panel is up, both menus take no touches, so the Rome tap leaves the map running.
    tap(romePosition());  // under the panel, the room does not answer
    runFrames(1);
    EXPECT_EQ(map, runningLayer<LevelsMap>());

    tap(oMacros::m_ccp_SCALE_POS_X(318, oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(73, 97)));  // No
    runFor(0.3);
    EXPECT_FLOAT_EQ(-panel->contentSize().height, panel->position().y);
    EXPECT_TRUE(map->menu()->isTouchEnabled());
    EXPECT_TRUE(map->menuBack()->isTouchEnabled());
    // Answering No closes the panel without calling the social interface.
    EXPECT_EQ(std::vector<std::string>{}, social_.calls);

    tap(bonusPosition());
    runFor(0.3);
    // A second bonus tap slides the same panel back in.
    EXPECT_EQ(panel, map->panelBonusLevels());  // shown again, not made again
    EXPECT_FLOAT_EQ(0, panel->position().y);
}

TEST_P(LevelsMapTest, OfferYesOpensTheGiftingPageAndTheMusicComesBackWhenItCloses) {
    LevelsMap* map = showMap();
    tap(bonusPosition());
    runFor(0.3);
    tap(oMacros::m_ccp_SCALE_POS_X(162, oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(73, 97)));  // Yes
    runFor(0.3);
    EXPECT_EQ(std::vector<std::string>{"open gifting"}, social_.calls);
    // Yes silences the music while the gifting page is open, and closing that page brings the
    // volume back to 1. The map's menu is already taking touches again meanwhile.
    EXPECT_FLOAT_EQ(0, nimbrelsound::SimpleAudioEngine::sharedEngine()->backgroundMusicVolume());
    EXPECT_TRUE(map->menu()->isTouchEnabled());
    social_.deactivateQuilletUI();
    EXPECT_FLOAT_EQ(1, nimbrelsound::SimpleAudioEngine::sharedEngine()->backgroundMusicVolume());
}

TEST_P(LevelsMapTest, RoomTapsEnterOpenRoomsOnlyAndCloseTheSocialInterface) {
    showMap();
    silence();
    // Vikings is closed on fresh progress, so its tap gives no click and no change of scene.
    tap(vikingsPosition());
    runFrames(1);
    EXPECT_NE(nullptr, runningLayer<LevelsMap>());
    EXPECT_EQ(0, clicks());

    // With the social interface active, entering an open room closes it.
    social_.active = true;
    tap(romePosition());
    runFrames(1);
    EXPECT_NE(nullptr, runningLayer<CivilizationRoom>());
    EXPECT_EQ("Rome", GameMechanics::civilizationRoom());
    EXPECT_EQ(2, clicks());
    EXPECT_EQ(std::vector<std::string>{"close"}, social_.calls);
}

TEST_P(LevelsMapTest, BackLeavesThroughTheLoadingSceneTowardsTheMenu) {
    showMap();
    // The Back button's position on either device.
    tap(oMacros::m_ccp_IPHONE_IPAD_X(37, 18, m(37), m(18) + 5));
    runFrames(1);
    LoadingScene* loading = loadingSceneFadingIn();
    ASSERT_TRUE(loading);
    EXPECT_EQ(ScreenName::LevelMap, loading->oldScene());
    EXPECT_EQ(ScreenName::MainMenu, loading->newScene());
}

/// Where a piece of the bottom bar is drawn along x (anchored at its left edge).
struct Extent {
    // Both ends are in map coordinates along x.
    float left, right;
};
Extent extentOf(const nimbrel2d::CCSprite* piece) {
    // Assumes a left anchor: the right edge is x plus the width scaled by scaleX.
    return {piece->position().x, piece->position().x + piece->contentSize().width * piece->scaleX()};
}

TEST_P(LevelsMapTest, BottomBarKeepsAFinishedGamesTotalsApartWithinItsSpan) {
    // Every level won with both diamonds and a near-full time score: the longest totals there are.
    for (const char* civilization : {"Rome", "Vikings", "Inca", "Bonus"}) {
        // The bonus set has 10 levels, the others 20. With two diamonds each this gives 3 × 40 +
        // 20 = 140 diamonds.
        for (int number = 1; number <= (std::string(civilization) == "Bonus" ? 10 : 20); ++number)
            GameMechanics::levelIsCompleted(civilization, number, 2999, 2);
    }
    LevelsMap* map = showMap();
    const std::vector<std::string> texts = {std::to_string(GameMechanics::getTotalDiamondsCollected()),
                                            "score:", std::to_string(GameMechanics::getTotalScore())};
    ASSERT_EQ("140", texts[0]);
    std::vector<Extent> pieces;
    const float barY = oMacros::m_ccp_SCALE_POS_X(141.5f, 23.55f).y;
    for (nimbrel2d::CCSprite* sprite : childrenOf<nimbrel2d::CCSprite>(map)) {
        // Labels are CCSprite subclasses, so the cast filters them out and leaves only the icon at
        // the bar's exact height.
        if (!dynamic_cast<nimbrel2d::CCLabelTTF*>(sprite) && sprite->position().y == barY)
            pieces.push_back(extentOf(sprite));  // the diamond icon
    }
    ASSERT_EQ(1u, pieces.size());
    // Pieces are added as icon, total, "score:", score; the overlap check assumes this
    // left-to-right order.
    for (const std::string& text : texts) {
        for (auto* label : childrenOf<nimbrel2d::CCLabelTTF>(map)) {
            if (label->string() == text) pieces.push_back(extentOf(label));
        }
    }
    ASSERT_EQ(4u, pieces.size());
    // The whole bar must stay within m(200) to m(410).
    EXPECT_GE(pieces.front().left, m(200));
    EXPECT_LE(pieces.back().right, m(410));
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(pieces[i - 1].right, pieces[i].left) << "the pieces overlap";
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, LevelsMapTest, testing::Values(kPhone, kTablet), deviceName);

}  // namespace
}  // namespace vantorals::test
