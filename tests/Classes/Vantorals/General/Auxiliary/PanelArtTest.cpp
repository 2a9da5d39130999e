// The in-level panels as a player sees them: every text the code writes on a panel is read back
// from the screen and must stand on the panel's parchment, in sight and clear of the drawn art.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/Auxiliary/GameMenu.h"
#include "Classes/Vantorals/General/Auxiliary/PanelLevelComplete.h"
#include "Classes/Vantorals/General/Auxiliary/PanelSkipLevel.h"
#include "libs/nimbrel2d/CCLabelTTF.h"
#include "tests/Classes/PanelFixture.h"
#include "tests/Classes/Screenshot.h"
#include "tests/support/GLFixture.h"

using namespace vantorals;

namespace {

constexpr platform::CGPoint kMenuButton{64, 36};
constexpr platform::CGPoint kSkipButton{285.87f, 42};
// The panels' parchment as it shows over the darkened level.
constexpr testsupport::RGBA kParchment{244, 230, 196, 255};
constexpr int kScreenWidth = 1024, kScreenHeight = 768;

int distance(testsupport::RGBA a, testsupport::RGBA b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

/// Every text label under the node, however deep.
void collectLabels(nimbrel2d::CCNode* node, std::vector<nimbrel2d::CCLabelTTF*>& labels) {
    nimbrel2d::CCArray* kids = node->children();
    for (unsigned i = 0; kids && i < kids->count(); ++i) {
        auto* child = static_cast<nimbrel2d::CCNode*>(kids->objectAtIndex(i));
        if (auto* label = dynamic_cast<nimbrel2d::CCLabelTTF*>(child)) labels.push_back(label);
        collectLabels(child, labels);
    }
}

/// Each label of the panel is on screen, shows its ink, and stands on parchment: most of what is
/// not its ink around its letters is the panel, none of it a drawn heading's white letters.
void expectTextOnItsPanel(nimbrel2d::CCNode* panel, const testsupport::Pixels& pixels) {
    std::vector<nimbrel2d::CCLabelTTF*> labels;
    collectLabels(panel, labels);
    ASSERT_FALSE(labels.empty());
    for (nimbrel2d::CCLabelTTF* label : labels) {
        SCOPED_TRACE(label->string());
        const platform::CGSize size = label->contentSize();
        const platform::CGPoint low = label->convertToWorldSpace({0, 0});
        const platform::CGPoint high = label->convertToWorldSpace({size.width, size.height});
        ASSERT_GE(low.x, 0);
        ASSERT_LE(high.x, kScreenWidth);
        ASSERT_GE(low.y, 0);
        ASSERT_LE(high.y, kScreenHeight);
        const nimbrel2d::ccColor3B colour = label->color();
        const testsupport::RGBA ink{colour.r, colour.g, colour.b, 255};
        int inked = 0, onParchment = 0, white = 0, others = 0;
        for (int y = int(low.y); y < int(high.y); ++y) {
            for (int x = int(low.x); x < int(high.x); ++x) {
                const testsupport::RGBA p = pixels.atGL(x, y);
                if (distance(p, ink) < 40) {
                    ++inked;
                } else if (distance(p, kParchment) < 45) {
                    ++onParchment;
                } else if (std::min({p.r, p.g, p.b}) > 235) {
                    ++white;
                } else {
                    ++others;
                }
            }
        }
        EXPECT_GT(inked, 20);
        EXPECT_GT(onParchment, 2 * others) << "the text stands off its panel";
        EXPECT_EQ(white, 0) << "the panel's own lettering runs under the text";
    }
}

class PanelArtTest : public test::PanelTest {
protected:
    testsupport::Pixels screenshot(const std::string& name) {
        runFrames(1);
        return test::readScreenshot(view->renderer()->defaultFrameBuffer(), kScreenWidth, kScreenHeight,
                                    name);
    }
};

TEST_F(PanelArtTest, TheCompletePanelCarriesItsScoresAndTheHeadingStandsClear) {
    GameLevel* level = winLevel("Rome", 7, 2);
    runFor(0.6);
    auto* panel = childOf<PanelLevelComplete>(level);
    ASSERT_TRUE(panel);
    expectTextOnItsPanel(panel, screenshot("panel-level-complete"));
    director()->resume();
}

TEST_F(PanelArtTest, TheSkipOfferIsWrittenOnItsPanel) {
    GameLevel* level = startLevel("Rome", 7);
    tap(kSkipButton);
    runFor(0.3);
    auto* panel = childOf<PanelSkipLevel>(level);
    ASSERT_TRUE(panel);
    expectTextOnItsPanel(panel, screenshot("panel-skip"));
    director()->resume();
}

TEST_F(PanelArtTest, ThePauseMenusNameAndBestScoreEachHaveTheirPlate) {
    GameLevel* level = startLevel("Vikings", 12);
    tap(kMenuButton);
    runFrames(2);
    auto* menu = childOf<GameMenu>(level);
    ASSERT_TRUE(menu);
    expectTextOnItsPanel(menu, screenshot("panel-pause"));
    director()->resume();
}

}  // namespace
