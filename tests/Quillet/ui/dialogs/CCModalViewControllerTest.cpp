/*
 * Tests the modal dialog controller built from a theme's one-button description. It covers the
 * static table of its rects, the null result for a description without data, and how the dialog
 * shows, dims and reports in three hosts: the top window, a scroll view and a popover. Owner plays
 * the session: it holds the only Ref, and on a button press it removes the view and drops the
 * dialog. panelBox reads where the panel stands from its centre and bounds, so checks made during
 * the zoom still give the final box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quillet/ui/dialogs/CCModalViewController.h"
#include "platform/foundation/GeometryStrings.h"
#include "platform/ui/ScrollView.h"
#include "tests/Quillet/ui/dialogs/DialogFixture.h"

namespace dialogstest {
namespace {

using platform::CGRect;
using platform::CGRectMake;
using platform::Ref;
using quillet::CCModalViewController;
using quillet::CCTheming;
using testsupport::RGBA;

/// Keeps the presses reported and lets go of the dialog, as the session does.
class Owner : public quillet::CCSessionDialogDelegate {
public:
    // The cast assumes every reported dialog is a CCModalViewController; the alpha is read before
    // removeView so it shows the state at the moment of telling.
    void dialogButtonPressed(quillet::CCSessionDialog* reported, const std::string& buttonId) override {
        EXPECT_EQ(reported, dialog.get());
        presses.push_back(buttonId);
        viewAlphaWhenTold = static_cast<CCModalViewController*>(reported)->view()->alpha();
        dialog->removeView();
        dialog = nullptr;
    }
    Ref<CCModalViewController> dialog;
    std::vector<std::string> presses;
    float viewAlphaWhenTold = -1;
};

/// Where the panel stands once zoomed in, in its dialog's points.
std::string panelBox(const CCModalViewController& dialog) {
    const platform::CGPoint center = dialog.panel()->center();
    const platform::CGSize size = dialog.panel()->bounds().size;
    return platform::NSStringFromCGRect(
        CGRectMake(center.x - size.width / 2, center.y - size.height / 2, size.width, size.height));
}

// Full screen gives the whole screen for the device in that orientation. Otherwise, with
// workarounds the 280 x 280 panel is centred in the portrait screen whatever the orientation: 244
// = (768 - 280) / 2 and 372 = (1024 - 280) / 2 on a tablet, or 20 and 100 on a phone. Without them
// a tablet uses 100, 20 in landscape and 20, 20 in portrait, and a phone 0, 0.
TEST(CCModalViewControllerRects, FollowTheDeviceTheFlagsAndTheOrientation) {
    struct Case {
        bool tablet, workarounds, fullScreen;
        int orientation;
        CGRect rect;
    };
    const std::vector<Case> cases{
        {true, false, true, 3, CGRectMake(0, 0, 1024, 768)},
        {true, true, true, 4, CGRectMake(0, 0, 1024, 768)},
        {true, true, true, 1, CGRectMake(0, 0, 768, 1024)},
        {true, false, true, 2, CGRectMake(0, 0, 768, 1024)},
        {true, true, false, 3, CGRectMake(244, 372, 280, 280)},
        {true, true, false, 1, CGRectMake(244, 372, 280, 280)},
        {true, false, false, 3, CGRectMake(100, 20, 280, 280)},
        {true, false, false, 4, CGRectMake(100, 20, 280, 280)},
        {true, false, false, 1, CGRectMake(20, 20, 280, 280)},
        {true, false, false, 2, CGRectMake(20, 20, 280, 280)},
        {false, true, true, 3, CGRectMake(0, 0, 480, 320)},
        {false, false, true, 4, CGRectMake(0, 0, 480, 320)},
        {false, true, true, 1, CGRectMake(0, 0, 320, 480)},
        {false, true, false, 4, CGRectMake(20, 100, 280, 280)},
        {false, true, false, 2, CGRectMake(20, 100, 280, 280)},
        {false, false, false, 3, CGRectMake(0, 0, 280, 280)},
        {false, false, false, 1, CGRectMake(0, 0, 280, 280)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCModalViewController::rectForDeviceOrientation(c.orientation, c.fullScreen, c.workarounds,
                                                                  c.tablet),
                  c.rect)
            << "tablet " << c.tablet << " workarounds " << c.workarounds << " full screen " << c.fullScreen
            << " orientation " << c.orientation;
}

// A description made with no URL yields no dialog and adds nothing to the parent.
TEST_F(DialogTest, ADescriptionWithoutDataMakesNoDialog) {
    auto empty = Ref<quillet::CCUIDescription>::adopt(new quillet::CCUIDescription);
    empty->initWithURL(std::nullopt, 10000, 0);
    EXPECT_FALSE(CCModalViewController::dialogWithUIDescription(empty, ui_, true, false, false));
    EXPECT_TRUE(ui_->subviews().empty());
}

TEST_F(DialogTest, OnTheTopWindowItZoomsInUprightAndReportsThePressOnceItHasZoomedOut) {
    Owner owner;
    owner.dialog = CCModalViewController::dialogWithUIDescription(
        CCTheming::uiDescriptionForOneButtonDialogWithTitle("Title", "Body", "OK"), ui_, true, false, false);
    ASSERT_TRUE(owner.dialog);
    owner.dialog->setDelegate(&owner);
    CCModalViewController& dialog = *owner.dialog;
    EXPECT_EQ(dialog.view()->superview(), ui_.get());
    EXPECT_EQ(dialog.view()->bounds(), CGRectMake(0, 0, 1024, 768));
    // 372 = (1024 - 280) / 2 and 244 = (768 - 280) / 2 in the landscape bounds.
    EXPECT_EQ(panelBox(dialog), "{{372, 244}, {280, 280}}") << "centred in the landscape screen";
    EXPECT_FLOAT_EQ(dialog.panel()->alpha(), 0.5f) << "on its way through the first step";

    // Half a second finishes the zoom: no transform, full alpha, and a backdrop of alpha 0.4.
    run(0.5);
    EXPECT_TRUE(platform::CGAffineTransformIsIdentity(dialog.panel()->transform()));
    EXPECT_FLOAT_EQ(dialog.panel()->alpha(), 1);
    EXPECT_FLOAT_EQ(dialog.view()->backgroundColor().alpha, 0.4f);
    // The landscape panel stands upright in the middle of the screen, its button below its middle;
    // the game around it is dimmed.
    EXPECT_EQ(shownAt({384, 512}), (RGBA{0, 0, 255, 255}));
    // 294 is 90 window points off the panel's middle at 384, matching the button's middle at panel
    // y 230 against the panel's middle at 140.
    EXPECT_EQ(shownAt({294, 512}), (RGBA{255, 0, 0, 255}));
    // 0.4 of 255 gives the alpha of 102 over the dimmed game.
    EXPECT_EQ(shownAt({700, 100}), (RGBA{0, 0, 0, 102}));

    tap({294, 512});
    run(0.1);
    // The press is reported only after the zoom out: not at 0.1, but by 0.3, when the view's alpha
    // has reached 0.
    EXPECT_TRUE(owner.presses.empty()) << "told only once the panel has zoomed out";
    run(0.2);
    EXPECT_EQ(owner.presses, std::vector<std::string>{"button1"});
    EXPECT_FLOAT_EQ(owner.viewAlphaWhenTold, 0);
    EXPECT_TRUE(ui_->subviews().empty());
}

// While the dialog is up the list cannot scroll, and the dialog's frame matches the list's bounds
// after a 300-point scroll, covering exactly the shown part.
TEST_F(DialogTest, OnAScrollViewItStopsTheScrollingUntilAButtonIsPressed) {
    auto list = platform::makeRef<platform::ui::ScrollView>(CGRectMake(100, 100, 400, 600));
    list->setContentSize({400, 2000});
    list->setBounds(CGRectMake(0, 300, 400, 600));  // scrolled down by 300
    ui_->addSubview(list);
    Owner owner;
    owner.dialog = CCModalViewController::dialogWithUIDescription(
        CCTheming::uiDescriptionForOneButtonDialogWithTitle("Title", "Body", "OK"), list, false, false,
        false);
    owner.dialog->setDelegate(&owner);
    EXPECT_FALSE(list->isScrollEnabled());
    EXPECT_EQ(owner.dialog->view()->frame(), CGRectMake(0, 300, 400, 600)) << "over what the list shows";
    // 60 = (400 - 280) / 2, and 460 = 300 + (600 - 280) / 2 in the list's scrolled coordinates.
    EXPECT_EQ(panelBox(*owner.dialog), "{{60, 460}, {280, 280}}");

    run(0.5);
    const platform::ui::View* shown = owner.dialog->view();
    // Panel point 140, 230 lies in the button strip at x 40 to 240, y 200 to 260; scrolling comes
    // back at the press itself, before the report.
    owner.dialog->panel()->touchAtPoint({140, 230});
    EXPECT_TRUE(list->isScrollEnabled());
    run(0.3);
    EXPECT_EQ(owner.presses, std::vector<std::string>{"button1"});
    // After the report the view is gone from the list because Owner removed it.
    for (const auto& view : list->subviews()) EXPECT_NE(view.get(), shown) << "taken off by its owner";
}

// In a 320 x 200 popover the panel is centred across at x 20, but held at y 20 rather than the
// centred (200 - 280) / 2 = -40.
TEST_F(DialogTest, InAPopoverThePanelKeepsClearOfTheTop) {
    auto popover = platform::makeRef<platform::ui::View>(CGRectMake(0, 0, 320, 200));
    ui_->addSubview(popover);
    auto dialog = CCModalViewController::dialogWithUIDescription(
        CCTheming::uiDescriptionForOneButtonDialogWithTitle("Title", "Body", "OK"), popover, false, false,
        true);
    EXPECT_EQ(panelBox(*dialog), "{{20, 20}, {280, 280}}");
}

TEST_F(DialogTest, InAPopoverItTakesThePopoversNewSizeHalfASecondAfterATurn) {
    auto popover = platform::makeRef<platform::ui::View>(CGRectMake(0, 0, 320, 200));
    ui_->addSubview(popover);
    auto dialog = CCModalViewController::dialogWithUIDescription(
        CCTheming::uiDescriptionForOneButtonDialogWithTitle("Title", "Body", "OK"), popover, false, false,
        true);
    // The popover grows while the dialog's frame is reset to the old size; after a turn the dialog
    // keeps that frame at 0.45 seconds and takes the popover's 320 x 460 by 0.55.
    popover->setFrame(CGRectMake(0, 0, 320, 460));
    dialog->view()->setFrame(CGRectMake(0, 0, 320, 200));
    rotate(4);
    run(0.45);
    EXPECT_EQ(dialog->view()->frame(), CGRectMake(0, 0, 320, 200));
    run(0.1);
    EXPECT_EQ(dialog->view()->frame(), CGRectMake(0, 0, 320, 460));
}

TEST_F(DialogTest, ADialogLetGoOfTakesItsViewWithIt) {
    auto dialog = CCModalViewController::dialogWithUIDescription(
        CCTheming::uiDescriptionForOneButtonDialogWithTitle("Title", "Body", "OK"), ui_, true, false, false);
    // Dropping the only reference takes the view off the window at once.
    dialog = nullptr;
    EXPECT_TRUE(ui_->subviews().empty());
    run(1);  // its animations end with nobody to tell
}

}  // namespace
}  // namespace dialogstest
