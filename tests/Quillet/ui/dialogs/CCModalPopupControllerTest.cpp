/*
 * Tests the modal popup controller and the workaround controller that opens one later. A static
 * table checks where a 300 x 50 popup stands for each device kind and orientation. PopupTest shows
 * the themed green popup on the top window with an Observer whose Ref keeps it alive, as the
 * session would. The popup holds, slides away and reports finishing once, after which the observer
 * drops it. Other tests cover an early close by tap, a move on rotation, a release that reports
 * nothing, and the workaround's delayed opening.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Quillet/ui/dialogs/CCModalPopupController.h"
#include "Quillet/ui/dialogs/CCWorkaroundController.h"
#include "platform/foundation/GeometryStrings.h"
#include "tests/Quillet/ui/dialogs/DialogFixture.h"

namespace dialogstest {
namespace {

using platform::CGPointMake;
using platform::Ref;
using quillet::CCModalPopup;
using quillet::CCModalPopupController;
using quillet::CCTheming;
using quillet::CCWorkaroundController;

/// Keeps the popup it is told about and what it showed then, and lets go of it as the session does.
class Observer : public quillet::CCModalPopupObserver {
public:
    // Checks that the report names the popup held, notes its slide and whether it is still in a
    // window at that moment, then drops the reference so the popup can go.
    void modalPopupFinished(CCModalPopup* finished) override {
        EXPECT_EQ(finished, popup.get());
        if (auto* shown = dynamic_cast<CCModalPopupController*>(finished)) {
            slidBy = shown->view()->transform().tx;
            stillShown = shown->view()->superview() != nullptr;
        }
        ++reports;
        popup = nullptr;
    }
    Ref<CCModalPopup> popup;
    int reports = 0;
    float slidBy = 0;
    bool stillShown = true;
};

// A tablet in orientation 5 gets orientation 1's rect; phones keep the 300 x 50 size at other
// origins.
TEST(CCModalPopupRects, StandByDeviceAndOrientation) {
    struct Case {
        bool tablet;
        int orientation;
        const char* rect;
    };
    const std::vector<Case> cases{
        {true, 3, "{{20, 849}, {300, 50}}"},   {true, 4, "{{738, 125}, {300, 50}}"},
        {true, 2, "{{128, 20}, {300, 50}}"},   {true, 1, "{{576, 994}, {300, 50}}"},
        {true, 5, "{{576, 994}, {300, 50}}"},  {false, 3, "{{20, 288}, {300, 50}}"},
        {false, 4, "{{290, 128}, {300, 50}}"}, {false, 2, "{{128, 20}, {300, 50}}"},
        {false, 1, "{{128, 450}, {300, 50}}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            platform::NSStringFromCGRect(CCModalPopupController::rectForOrientation(c.orientation, c.tablet)),
            c.rect)
            << "tablet " << c.tablet << " orientation " << c.orientation;
}

class PopupTest : public DialogTest {
protected:
    Ref<CCModalPopupController> show() {
        auto popup = CCModalPopupController::popupWithUIDescription(
            CCTheming::uiDescriptionForPopupWithTitle("Achievement", "Well done"), ui_, true, &observer_);
        // The observer's own reference keeps the popup alive even when a caller ignores the
        // returned one, as the tap test does.
        observer_.popup = Ref<CCModalPopup>(popup.get());
        return popup;
    }
    // Orientation 3 turns the popup a quarter: it stands at window x 0..50, y 724..1024.
    static constexpr platform::CGPoint kOnPopup{25, 879};

    Observer observer_;
};

// On the manual clock the popup is shown at 0.5, dismissed but still sliding at 2.85, reported at
// 3.1, and never reported again by 8.1.
TEST_F(PopupTest, ItHoldsThenSlidesAwayAndReportsOnce) {
    Ref<CCModalPopupController> popup = show();
    ASSERT_TRUE(popup);
    run(0.5);
    EXPECT_EQ(shownAt(kOnPopup), (testsupport::RGBA{0, 255, 0, 255}));
    run(2.35);
    EXPECT_EQ(observer_.reports, 0) << "still sliding";
    EXPECT_TRUE(popup->isDismissed());
    run(0.25);
    EXPECT_EQ(observer_.reports, 1);
    // Down its own turned axis, which on the landscape screen is down too.
    EXPECT_FLOAT_EQ(observer_.slidBy, -60);
    // By the time of the report the view has already left the window.
    EXPECT_FALSE(observer_.stillShown);
    run(5);
    EXPECT_EQ(observer_.reports, 1);
}

// Taps at 1.0 and 1.1 seconds; the report has come by 1.25, well before the 3.1 of an untouched
// popup, and the second tap adds none.
TEST_F(PopupTest, ATapInTheHoldClosesItAtOnceAndASecondTapDoesNothing) {
    show();
    run(1.0);
    tap(kOnPopup);
    run(0.1);
    tap(kOnPopup);
    run(0.15);
    EXPECT_EQ(observer_.reports, 1) << "closed a hold's worth early";
    run(5);
    EXPECT_EQ(observer_.reports, 1);
    EXPECT_TRUE(ui_->subviews().empty());
}

TEST_F(PopupTest, ARotationInTheHoldLeavesItVisibleAtTheNewPlace) {
    Ref<CCModalPopupController> popup = show();
    run(1.0);
    rotate(4);
    EXPECT_FALSE(popup->view()->isHidden());
    EXPECT_FLOAT_EQ(popup->view()->alpha(), 1);
    // The table's tablet rect for orientation 4 starts at x 738, so the shown popup stands 20
    // points further left.
    EXPECT_EQ(popup->view()->frame().origin, CGPointMake(718, 125)) << "moved in to the window's edge";
    run(3);
    // The rotation does not push the report past 4.0 seconds.
    EXPECT_EQ(observer_.reports, 1);
}

// Each orientation gets a fresh popup, checked one second in while it holds.
TEST_F(PopupTest, InEveryOrientationThePopupRestsWhollyOnTheWindow) {
    for (const int orientation : {1, 2, 3, 4}) {
        rotate(orientation);
        Ref<CCModalPopupController> popup = show();
        run(1.0);
        const platform::CGRect frame = popup->view()->frame();
        const platform::CGSize window = ui_->bounds().size;
        // Within a hundredth of a point: the box is worked out through a quarter turn.
        EXPECT_TRUE(frame.origin.x > -0.01f && frame.origin.y > -0.01f &&
                    frame.origin.x + frame.size.width < window.width + 0.01f &&
                    frame.origin.y + frame.size.height < window.height + 0.01f)
            << "orientation " << orientation << ": " << platform::NSStringFromCGRect(frame);
        // Releases this popup before the next is shown, so only one is on the window.
        observer_.popup = nullptr;
    }
    // Back to the fixture's orientation 3.
    rotate(3);
}

// Releasing the only reference removes the view, and no report follows within five seconds.
TEST_F(PopupTest, APopupLetGoOfTakesItsViewAndTellsNobody) {
    show();
    observer_.popup = nullptr;
    EXPECT_TRUE(ui_->subviews().empty());
    run(5);
    EXPECT_EQ(observer_.reports, 0);
}

// The workaround first adds an invisible placeholder, then between 0.19 and 0.21 seconds replaces
// it with a real popup that finishes as usual.
TEST_F(PopupTest, TheWorkaroundOpensThePopupAfterAFifthOfASecondAndReportsItself) {
    auto workaround = CCWorkaroundController::controllerWithParentView(
        ui_, CCTheming::uiDescriptionForPopupWithTitle("Achievement", "Well done"), &observer_);
    observer_.popup = Ref<CCModalPopup>(workaround.get());
    // A raw pointer is kept because, once the local Ref is dropped, only the observer's reference
    // keeps the workaround alive.
    CCWorkaroundController* controller = workaround.get();
    workaround = nullptr;
    ASSERT_EQ(ui_->subviews().size(), 1u);
    EXPECT_FLOAT_EQ(ui_->subviews().front()->alpha(), 0) << "an invisible placeholder first";
    run(0.19);
    EXPECT_FALSE(controller->popup());
    run(0.02);
    ASSERT_TRUE(controller->popup());
    ASSERT_EQ(ui_->subviews().size(), 1u);
    EXPECT_EQ(ui_->subviews().front().get(), controller->popup()->view()) << "the placeholder made way";
    // By 3.31 the popup has finished, reporting the workaround itself rather than the inner popup,
    // and the window is empty.
    run(3.1);
    EXPECT_EQ(observer_.reports, 1);
    EXPECT_TRUE(ui_->subviews().empty());
}

}  // namespace
}  // namespace dialogstest
