/*
 * Checks the Twitter dialog's size, position, close button and web view frame on a tablet and a
 * phone, with the status bar upright and sideways, and which orientation changes make the dialog
 * lay itself out again. Each dialog comes from makeDialog, which builds it over the fixture's
 * scripted web view and places it in the fixture window.
 */
#include <gtest/gtest.h>

#include "Quillet/connectors/Twitter/TwitterDialog.h"
#include "TwitterFixture.h"
#include "platform/foundation/NotificationCenter.h"

namespace testsupport {
namespace {

using platform::CGRectMake;
using quillet::TwitterDialog;

class TwitterDialogTest : public TwitterFixture {
protected:
    // Built on the fixture's web view for the first authorize URL, with a null third argument, and
    // added to the window before any check of its layout.
    platform::Ref<TwitterDialog> makeDialog() {
        auto dialog = platform::makeRef<TwitterDialog>(webView_.get(),
                                                       *platform::net::URL::parse(authorizeURL()), nullptr);
        window_->addSubview(dialog.get());
        return dialog;
    }
};

TEST_F(TwitterDialogTest, TheDialogTakesFourFifthsOfTheTabletAndAllOfThePhoneLessAMargin) {
    // The default profile is the tablet; the phone gets its own idiom and screen.
    platform::DeviceProfile phone;
    phone.idiom = platform::UserInterfaceIdiom::Phone;
    phone.screenSize = platform::CGSizeMake(480, 320);
    // Sideways swaps width and height; the phone's 300 by 460 is its 320 by 480 upright screen
    // less 20 each way, and each center is half its upright screen.
    const struct {
        const char* what;
        platform::DeviceProfile device;
        int statusBar;
        platform::CGRect bounds;
        platform::CGPoint center;
    } cases[] = {
        // 768 x 1024 upright: floor(0.8 x 768) - 20 by floor(0.8 x 1024) - 20.
        {"tablet upright", platform::DeviceProfile(), 1, CGRectMake(0, 0, 594, 799), {384, 512}},
        {"tablet sideways", platform::DeviceProfile(), 3, CGRectMake(0, 0, 799, 594), {384, 512}},
        {"phone upright", phone, 1, CGRectMake(0, 0, 300, 460), {160, 240}},
        {"phone sideways", phone, 4, CGRectMake(0, 0, 460, 300), {160, 240}},
    };
    for (const auto& c : cases) {
        // The device and status bar are set before each case's dialog is made.
        platform::Device::setCurrent(c.device);
        platform::Application::sharedApplication().setStatusBarOrientation(c.statusBar, false);
        auto dialog = makeDialog();
        EXPECT_EQ(dialog->bounds(), c.bounds) << c.what;
        EXPECT_EQ(dialog->center(), c.center) << c.what;
        // The rotation comes through the same transform the session computes for the current
        // orientation.
        EXPECT_EQ(dialog->transform(), session_->workaroundTransformForCurrentDeviceOrientation()) << c.what;
        // 25 points in from the dialog's right edge as it stands, whichever way it is turned.
        EXPECT_EQ(dialog->closeButton()->frame(), CGRectMake(c.bounds.size.width - 25, 5, 20, 20)) << c.what;
        EXPECT_EQ(dialog->closeButton()->superview(), dialog.get()) << c.what;
        // The web view fills the dialog exactly.
        EXPECT_EQ(dialog->webView()->frame(), dialog->bounds()) << c.what;
        // Removed, so the next case's dialog is the only one in the window.
        dialog->removeFromSuperview();
    }
}

TEST_F(TwitterDialogTest, OnlyATurnToAnotherOfTheFourOrientationsLaysItOutAgain) {
    platform::Application::sharedApplication().setStatusBarOrientation(1, false);
    auto dialog = makeDialog();
    const struct {
        int orientation;
        bool rotates;
    } cases[] = {{0, false}, {1, false}, {2, true},  {3, true},
                 {4, true},  {5, false}, {6, false}, {-1, false}};
    // With the status bar at 1, only 2, 3 and 4 count as a turn; the current value and values
    // outside them do not.
    for (const auto& c : cases)
        EXPECT_EQ(dialog->shouldRotateToOrientation(c.orientation), c.rotates) << c.orientation;

    // The status bar turned sideways: the dialog's sides swap, and a turn back to it is none.
    platform::Application::sharedApplication().setStatusBarOrientation(3, false);
    // Posting the device notification prompts the new layout, and run(1) gives it a turn to
    // happen.
    platform::NotificationCenter::defaultCenter().postNotification(
        platform::Device::kOrientationDidChangeNotification);
    run(1);
    EXPECT_EQ(dialog->bounds(), CGRectMake(0, 0, 799, 594));
    EXPECT_EQ(dialog->center(), platform::CGPointMake(384, 512));
    // 3 is now the current orientation, so only a turn back to 1 rotates.
    EXPECT_FALSE(dialog->shouldRotateToOrientation(3));
    EXPECT_TRUE(dialog->shouldRotateToOrientation(1));
}

}  // namespace
}  // namespace testsupport
