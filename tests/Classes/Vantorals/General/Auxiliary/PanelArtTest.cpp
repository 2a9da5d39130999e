// The in-level panels as a player sees them: every text the code writes on a panel is read back
// from the screen and must stand on the panel's parchment, in sight and clear of the drawn art.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Vantorals/General/Auxiliary/GameMenu.h"
#include "Classes/Vantorals/General/Auxiliary/PanelLevelComplete.h"
#include "Classes/Vantorals/General/Auxiliary/PanelSkipLevel.h"
#include "tests/Classes/PanelFixture.h"
#include "tests/Classes/Screenshot.h"
#include "tests/support/GLFixture.h"

using namespace vantorals;

namespace {

constexpr platform::CGPoint kMenuButtonAt{64, 36};
constexpr platform::CGPoint kSkipButtonAt{285.87f, 42};
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
/// The level's bar along the screen's bottom edge (menu, skip, score, restart).
constexpr int kBottomBarHeight = 80;

class PanelArtTest : public test::PanelTest {
protected:
    testsupport::Pixels screenshot(const std::string& name) {
        drawFrame();
        return test::readScreenshot(view->renderer()->defaultFrameBuffer(), kScreenWidth, kScreenHeight,
                                    name);
    }
};

/// The complete panel holds its scores under a clear heading and stops above the level's bottom
/// bar, which stays in sight below it.
TEST_F(PanelArtTest, TheCompletePanelCarriesItsScoresAndTheHeadingStandsClear) {
    GameLevel* level = winLevel("Rome", 7, 2);
    runFor(0.6);
    auto* panel = childOf<PanelLevelComplete>(level);
    ASSERT_TRUE(panel);
    const testsupport::Pixels pixels = screenshot("panel-level-complete");
    test::expectTextOnItsPanel(panel, pixels);
    EXPECT_EQ(test::parchmentInBottomRows(pixels, kBottomBarHeight), 0)
        << "the panel runs over the bottom bar";
    director()->resume();
}

TEST_F(PanelArtTest, TheSkipOfferIsWrittenOnItsPanel) {
    GameLevel* level = startLevel("Rome", 7);
    tap(kSkipButtonAt);
    runFor(0.3);
    auto* panel = childOf<PanelSkipLevel>(level);
    ASSERT_TRUE(panel);
    test::expectTextOnItsPanel(panel, screenshot("panel-skip"));
    director()->resume();
}

TEST_F(PanelArtTest, ThePauseMenusNameAndBestScoreEachHaveTheirPlate) {
    GameLevel* level = startLevel("Vikings", 12);
    tap(kMenuButtonAt);
    runFrames(2);
    auto* menu = childOf<GameMenu>(level);
    ASSERT_TRUE(menu);
    test::expectTextOnItsPanel(menu, screenshot("panel-pause"));
    director()->resume();
}

}  // namespace
