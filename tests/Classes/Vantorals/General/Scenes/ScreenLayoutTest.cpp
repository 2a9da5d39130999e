// The screens' buttons and labels as laid out on the 1024 x 768 screen: each inside it, no two
// buttons on each other.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameMechanics.h"
#include "Classes/Vantorals/General/Scenes/CivilizationRoom.h"
#include "Classes/Vantorals/General/Scenes/LevelsMap.h"
#include "Classes/Vantorals/General/Scenes/MainMenu.h"
#include "Classes/Vantorals/General/Scenes/PanelBonusLevels.h"
#include "Classes/Vantorals/oMacros.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "tests/Classes/ScreenLayout.h"
#include "tests/Classes/Vantorals/General/Scenes/ScreenFixture.h"

namespace vantorals::test {
namespace {

// Checks each screen's shown buttons and labels against the director's screen size.
class ScreenLayoutTest : public ScreenTest {
protected:
    /// The faults of what is shown under the node, on the director's screen.
    static std::vector<std::string> faultsUnder(nimbrel2d::CCNode* node) {
        const platform::CGSize screen = nimbrel2d::CCDirector::sharedDirector()->winSize();
        // An empty list means every shown button and label lies inside the screen and no two
        // buttons overlap.
        return layoutFaults(shownButtonsAndLabels(node, screen), screen);
    }
};

TEST_F(ScreenLayoutTest, EveryScreensButtonsLieInsideTheScreenAndApart) {
    struct Screen {
        const char* name;
        std::function<nimbrel2d::CCNode*()> show;
    };
    const std::vector<Screen> screens = {
        {"main menu",
         [&] {
             nimbrel2d::CCNode* menu = show<MainMenu>(MainMenu::scene());
             // The check is made after 1.3 s of running, not on the first frame.
             runFor(1.3);
             return menu;
         }},
        {"main menu's options",
         [&] {
             MainMenu* menu = show<MainMenu>(MainMenu::scene());
             runFor(1.3);
             tap({950, 70});  // Options
             runFor(1.3);
             return menu;
         }},
        {"levels map", [&] { return show<LevelsMap>(LevelsMap::scene()); }},
        {"levels map's bonus offer",
         [&]() -> nimbrel2d::CCNode* {
             LevelsMap* map = show<LevelsMap>(LevelsMap::scene());
             // The macro gives the tablet position of the bonus room.
             tap(oMacros::m_ccp_SCALE_POS_X(125, 43 + 45 / oMacros::kTabletScale));  // the bonus room
             runFor(0.3);
             return map->panelBonusLevels();  // modal: only its own buttons answer
         }},
        {"Rome's room",
         [&] {
             // The room to show is chosen before its scene is made, and the bonus room case below
             // does the same.
             GameMechanics::setCivilizationRoom("Rome");
             return show<CivilizationRoom>(CivilizationRoom::scene());
         }},
        {"the bonus room",
         [&] {
             GameMechanics::setCivilizationRoom("Bonus");
             return show<CivilizationRoom>(CivilizationRoom::scene());
         }},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        nimbrel2d::CCNode* shown = screen.show();
        // A null node would be passed on to faultsUnder, so the case stops here.
        ASSERT_TRUE(shown);
        // Comparing with an empty vector prints every fault found when the check fails.
        EXPECT_EQ(std::vector<std::string>{}, faultsUnder(shown));
    }
}

}  // namespace
}  // namespace vantorals::test
