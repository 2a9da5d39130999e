// The banner and the keyboard through real rows of a page the fake service serves: the banner
// slides as far as its row is high, up to the expanded tab's length; a row's text field taking the
// keyboard lifts the tab and shortens the page on the phone, by no more than the caps.
#include <gtest/gtest.h>

#include <string>

#include "Quillet/ui/skinned/CCSkinnedTableViewCell.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/ui/TextField.h"
#include "tests/Quillet/ui/pulltab/PullTabServiceFixture.h"

namespace pulltabtest {
namespace {

using quillet::CCPullTabViewController;

std::string pointText(platform::CGPoint p) { return platform::NSStringFromCGPoint({p.x + 0.0f, p.y + 0.0f}); }

/// Rows of 400 and 40 points whose pictures come from the service, and a text row of 40.
class PullTabRowsTest : public PullTabServiceTest {
protected:
    PullTabRowsTest() {
        useTheme("pulltabrows",
                 {{"tallrow.ctd", row(400)}, {"shortrow.ctd", row(40)}, {"form_textinput.ctd", R"({"items":[
                                     {"id":"background","type":"image","x":0,"y":0,"w":320,"h":40},
                                     {"id":"textinput","type":"textinput","x":10,"y":5,"w":300,"h":30}]})"}});
        service_.http().reply("/img/a.png", testsupport::HttpReply::withStatus(200, solidPng(8, 8, 0, 0, 255))
                                                .header("Content-Type", "image/png"));
    }
    static std::string row(int height) {
        return R"({"items":[{"id":"background","type":"image","x":0,"y":0,"w":320,"h":)" +
               std::to_string(height) + R"(},{"id":"picture","type":"image","x":10,"y":5,"w":20,"h":20}]})";
    }
    /// The first tab's page of these rows ("tallrow", "shortrow", "form_textinput").
    void serveRows(const std::vector<std::string>& types) {
        std::string items;
        for (const std::string& type : types)
            items += std::string(items.empty() ? "" : ",") + R"({"type":")" + type +
                     R"(","formid":"name","picture":")" + service_.http().url("/img/a.png") + R"("})";
        service_.setPage("inbox.cuid", R"({"groups":[{"items":[)" + items + "]}]}");
    }
    /// Draws the screen until the shown page has a row ready for display (its picture drawn).
    bool rowReady() {
        return runUntil([&] {
            ui_->snapshot();
            return tab_->primaryViewController() && tab_->primaryViewController()->rowReadyForDisplay();
        });
    }
    /// How far the shown tab view stands from its rest place.
    std::string moved() const {
        const platform::CGAffineTransform t = tab_->visibleTabView()->transform();
        return pointText({t.tx, t.ty});
    }
};

TEST_F(PullTabRowsTest, TheBannerSlidesAsFarAsItsRowIsHighUpToTheExpandedLength) {
    serveRows({"tallrow", "shortrow"});
    CCPullTabViewController& tab = openOnService(3, false);
    ASSERT_TRUE(firstPageArrives());
    ASSERT_TRUE(rowReady());
    tab.resetQuilletPullTabState();
    run(0.2);
    ASSERT_EQ(tab.state(), 1);

    tap(tabPoint(50, 12));
    ASSERT_EQ(tab.state(), 2);
    EXPECT_EQ(pointText(tab.offset()), "{0, 354}") << "a row of 400 points slides the full length";
    run(0.2);
    ASSERT_TRUE(rowReady()) << "the tab's page opened again";
    EXPECT_EQ(moved(), "{0, -354}");

    run(5);
    ASSERT_EQ(tab.currentBannerRow(), 1);
    EXPECT_EQ(pointText(tab.offset()), "{0, 74}") << "a row of 40 and the handle's margin";
    run(0.2);
    EXPECT_EQ(moved(), "{0, -74}");
    run(5);
    ASSERT_EQ(tab.currentBannerRow(), 0);
    EXPECT_EQ(pointText(tab.offset()), "{0, 354}");
}

TEST_F(PullTabRowsTest, ATextRowTakingTheKeyboardLiftsTheTabAndShortensThePhonesPageUpToItsCaps) {
    usePhone();
    serveRows({"form_textinput"});
    struct Case {
        int orientation;
        int restY;  // where the tab views rest: far below the window, or high inside it
        float lift, squish;
    };
    const Case cases[] = {{3, 2000, 81, 81}, {1, 2000, 130, 32}, {3, 400, 81, 0}, {1, 400, 130, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + ", rest " + std::to_string(c.restY));
        session().setCurrentDeviceOrientation(c.orientation);
        CCPullTabViewController& tab = openOnService(3, true, c.restY);
        ASSERT_TRUE(firstPageArrives());
        ui_->snapshot();
        const platform::CGPoint expanded = tab.offset();
        const float pageHeight = tab.primaryViewController()->view()->frame().size.height;
        auto* cell = dynamic_cast<quillet::CCSkinnedTableViewCell*>(
            tab.primaryViewController()->tableView()->cellForRowAtIndexPath({.section = 0, .row = 0}));
        ASSERT_NE(cell, nullptr);
        platform::ui::TextField* field = cell->skinnedView()->textField();
        ASSERT_NE(field, nullptr);

        ASSERT_TRUE(field->becomeFirstResponder());
        EXPECT_EQ(tab.offset().y, expanded.y + c.lift);
        EXPECT_FLOAT_EQ(tab.keyboardSquishAmount(), c.squish);
        run(0.5);
        EXPECT_FLOAT_EQ(tab.primaryViewController()->view()->frame().size.height, pageHeight - c.squish);
        EXPECT_EQ(tab.visibleTabView()->transform().ty, -(expanded.y + c.lift));

        field->resignFirstResponder();
        run(0.5);
        EXPECT_EQ(pointText(tab.offset()), pointText(expanded));
        EXPECT_FLOAT_EQ(tab.primaryViewController()->view()->frame().size.height, pageHeight);
        EXPECT_EQ(tab.visibleTabView()->transform().ty, -expanded.y);
        tab.deactivateWithAnimation(false);
    }
}

}  // namespace
}  // namespace pulltabtest
