/*
 * Checks that the save-failure notice adds one tagged panel over the running scene once per run
 * and then fades it out. The fixture's TearDown resets the notice before the base teardown, so the
 * once-a-run state does not carry into the next test. panels() counts the running scene's children
 * that carry the notice's tag.
 */
#include <gtest/gtest.h>

#include "Classes/Vantorals/General/Scenes/MainMenu.h"
#include "Classes/Vantorals/General/Scenes/SaveFailureNotice.h"
#include "libs/nimbrel2d/CCLayerColor.h"
#include "tests/Classes/Vantorals/General/Scenes/ScreenFixture.h"

namespace vantorals::test {
namespace {

class SaveFailureNoticeTest : public ScreenTest {
protected:
    void TearDown() override {
        SaveFailureNotice::reset();
        ScreenTest::TearDown();
    }
    int panels() {
        int count = 0;
        for (platform::Object* child : *director()->runningScene()->children())
            if (static_cast<nimbrel2d::CCNode*>(child)->tag() == SaveFailureNotice::kTag) ++count;
        return count;
    }
};

TEST_F(SaveFailureNoticeTest, APanelOverTheMenuOnceARunThatFadesAfterAWhile) {
    // The next call still shows the panel, so a call made with no scene does not use up the run's
    // one showing.
    SaveFailureNotice::showOnce();  // no scene yet: nothing to show it over
    show<MainMenu>(MainMenu::scene());
    SaveFailureNotice::showOnce();
    SaveFailureNotice::showOnce();
    EXPECT_EQ(1, panels());
    auto* panel = dynamic_cast<nimbrel2d::CCLayerColor*>(
        director()->runningScene()->getChildByTag(SaveFailureNotice::kTag));
    ASSERT_NE(nullptr, panel);
    runFor(1);
    // Drawn by the engine over the menu: the panel's dark middle.
    const platform::CGPoint middle = panel->position();
    const testsupport::RGBA shown = draw("save-failure-notice").atGL(int(middle.x) + 8, int(middle.y) + 4);
    // Dark means the three channels sum to under 240, an average under 80 each.
    EXPECT_LT(shown.r + shown.g + shown.b, 3 * 80) << shown;
    EXPECT_EQ(200, panel->opacity());
    // One second past the shown time, added to the second already run, the panel's opacity has
    // gone from 200 to 0.
    runFor(SaveFailureNotice::kShownFor + 1);
    EXPECT_EQ(0, panel->opacity());

    // A fresh menu scene holds no panel of its own, so a panel here could only come from this
    // call.
    show<MainMenu>(MainMenu::scene());
    SaveFailureNotice::showOnce();
    EXPECT_EQ(0, panels()) << "told once a run";
}

}  // namespace
}  // namespace vantorals::test
