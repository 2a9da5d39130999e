// Texts of the screens as a player sees them: read back from the screen, each stands where its art
// leaves room for it (screenshots beside the build's bundle).
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/Vantorals/General/Scenes/LevelsMap.h"
#include "Classes/Vantorals/General/Scenes/MainMenu.h"
#include "Classes/Vantorals/General/Scenes/PanelBonusLevels.h"
#include "Classes/Vantorals/oMacros.h"
#include "tests/Classes/Screenshot.h"
#include "tests/Classes/Vantorals/General/Scenes/ScreenFixture.h"

namespace vantorals::test {
namespace {

using platform::CGPoint;

class ScreenTextArtTest : public ScreenTest {};

TEST_F(ScreenTextArtTest, TheBonusOfferIsWrittenOnItsPanel) {
    LevelsMap* map = show<LevelsMap>(LevelsMap::scene());
    tap(oMacros::m_ccp_IPHONE_IPAD_X(125, 43, oMacros::m_MULTIPLIER_IPHONE_IPAD(125),
                                     oMacros::m_MULTIPLIER_IPHONE_IPAD(43) + 45));
    runFor(0.5);
    PanelBonusLevels* panel = nullptr;
    for (unsigned i = 0; i < map->children()->count(); ++i) {
        if (auto* child = dynamic_cast<PanelBonusLevels*>(map->children()->objectAtIndex(i))) panel = child;
    }
    ASSERT_TRUE(panel) << "no offer for the closed bonus room";
    expectTextOnItsPanel(panel, draw("panel-bonus-offer"));
}

/// The credits drift up behind the menu's stopped rings: what moves between two moments shows
/// inside the inner ring's window and nowhere else on the screen.
TEST_F(ScreenTextArtTest, TheCreditsShowOnlyThroughTheInnerRingsWindow) {
    show<MainMenu>(MainMenu::scene());
    tap({950, 70});  // Options
    runFor(2);
    tap({512, 575});  // Credits
    runFor(1.5);      // faded in, the option controls gone
    const testsupport::Pixels before = draw("credits");
    runFor(2);
    const testsupport::Pixels after = draw("credits-later");
    const CGPoint centre{504, 404};  // the rings' centre
    int inside = 0, outside = 0;
    for (int y = 0; y < device_.height; ++y) {
        for (int x = 0; x < device_.width; ++x) {
            const testsupport::RGBA a = before.atGL(x, y), b = after.atGL(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 30) continue;
            const double distance = std::hypot(x - centre.x, y - centre.y);
            if (distance < 130) ++inside;
            if (distance > 150) ++outside;
        }
    }
    EXPECT_GT(inside, 200) << "the credits do not show in the window";
    EXPECT_EQ(outside, 0) << "the credits show outside the window";
}

}  // namespace
}  // namespace vantorals::test
