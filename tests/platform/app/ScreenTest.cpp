/*
 * Checks that Screen and the main-screen window report the size and scale of the current device
 * profile, and that Device keeps an orientation and posts a notification only when it really
 * changes. Both tests change process-wide state and put it back before they end, so later tests
 * see the defaults again: the current profile, the orientation and the default center's observers.
 */
#include <gtest/gtest.h>

#include "platform/app/Device.h"
#include "platform/app/Screen.h"
#include "platform/app/Window.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/Expect.h"

namespace platform {
namespace {

// With the default profile of 1024 by 768 at scale 1, the window's frame in points and its size in
// pixels are equal.
TEST(Screen, FollowsTheDeviceProfile) {
    EXPECT_EQ(CGRectMake(0, 0, 1024, 768), Screen::bounds());
    EXPECT_EQ(1.f, Screen::scale());
    Ref<Window> window = Window::mainScreenWindow();
    EXPECT_EQ(CGRectMake(0, 0, 1024, 768), window->frame());
    EXPECT_EQ(CGSizeMake(1024, 768), window->pixelSize());

    DeviceProfile phone;
    phone.idiom = UserInterfaceIdiom::Phone;
    phone.screenSize = CGSizeMake(480, 320);
    phone.screenScale = 2;
    // setCurrent returns the profile it replaced, which is restored below so other tests keep the
    // default screen.
    DeviceProfile previous = Device::setCurrent(phone);
    EXPECT_EQ(CGRectMake(0, 0, 480, 320), Screen::bounds());
    EXPECT_EQ(2.f, Screen::scale());
    Device::setCurrent(previous);
}

TEST(Device, IsHeldInLandscapeUntilTurnedAndTellsOfEachTurn) {
    EXPECT_EQ(3, Device::orientation());
    int told = 0;
    // The counter's address is the observer key, and removeObserver takes the same key at the end;
    // a leftover observer would hold a reference to this stack variable.
    NotificationCenter::defaultCenter().addObserver(&told, Device::kOrientationDidChangeNotification, nullptr,
                                                    [&](const Notification&) { ++told; });
    Device::setOrientation(4);
    // Setting the value it already has posts nothing, so told stays at 1.
    Device::setOrientation(4);
    EXPECT_EQ(4, Device::orientation());
    EXPECT_EQ(1, told) << "only a change is told";
    EXPECT_ASSERTION(Device::setOrientation(5), "no device orientation 5");
    Device::setOrientation(3);
    EXPECT_EQ(2, told);
    NotificationCenter::defaultCenter().removeObserver(&told);
}

}  // namespace
}  // namespace platform
