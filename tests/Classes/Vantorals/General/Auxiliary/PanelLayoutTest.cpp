// The in-level panels' buttons and labels as laid out on the 1024 x 768 screen: each inside it, no
// two buttons on each other.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/Auxiliary/GameMenu.h"
#include "Classes/Vantorals/General/Auxiliary/PanelLevelComplete.h"
#include "Classes/Vantorals/General/Auxiliary/PanelMenu.h"
#include "Classes/Vantorals/General/Auxiliary/PanelSkipLevel.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "tests/Classes/PanelFixture.h"
#include "tests/Classes/ScreenLayout.h"

using namespace vantorals;

namespace {

using PanelLayoutTest = test::PanelTest;

// Each entry's lambda starts a level, brings its panel up and returns it, or null when childOf
// finds none under the level, which fails the case at once; SCOPED_TRACE puts the entry's name on
// every failure so a fault names the panel it came from.
TEST_F(PanelLayoutTest, EveryPanelsButtonsLieInsideTheScreenAndApart) {
    struct Panel {
        const char* name;
        std::function<nimbrel2d::CCNode*()> show;
    };
    const std::vector<Panel> panels = {
        {"the bar at the bottom", [&] { return childOf<PanelMenu>(startLevel("Rome", 3)); }},
        {"the pause menu",
         [&] {
             GameLevel* level = startLevel("Rome", 3);
             level->showGameMenu();
             // One second of game time passes before the menu is looked up, so its layout is read
             // after that time has run and not on the frame it was added.
             runFor(1);
             return childOf<GameMenu>(level);
         }},
        {"the skip offer",
         [&] {
             GameLevel* level = startLevel("Rome", 3);
             level->showPanelSkipLevel();
             runFor(1);
             return childOf<PanelSkipLevel>(level);
         }},
        {"the complete panel",
         [&] {
             GameLevel* level = winLevel("Rome", 7, 2);
             runFor(1);
             return childOf<PanelLevelComplete>(level);
         }},
    };
    // The window size is read once, so every panel is judged against the same screen bounds, for
    // which buttons must lie inside and apart.
    const platform::CGSize screen = nimbrel2d::CCDirector::sharedDirector()->winSize();
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.name);
        nimbrel2d::CCNode* shown = panel.show();
        ASSERT_TRUE(shown);
        // layoutFaults returns one text per fault it finds, so an empty list means a clean layout;
        // any entry shows up in the failure message as written.
        EXPECT_EQ(std::vector<std::string>{},
                  test::layoutFaults(test::shownButtonsAndLabels(shown, screen), screen));
        // showGameMenu pauses the director (GameLevelTest checks this), so resuming after every
        // panel lets the next entry's runFor advance game time again.
        director()->resume();
    }
}

}  // namespace
