#include <gtest/gtest.h>

#include "platform/app/Device.h"
#include "platform/app/Screen.h"
#include "platform/app/Window.h"

namespace platform {
namespace {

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
    DeviceProfile previous = Device::setCurrent(phone);
    EXPECT_EQ(CGRectMake(0, 0, 480, 320), Screen::bounds());
    EXPECT_EQ(2.f, Screen::scale());
    Device::setCurrent(previous);
}

}  // namespace
}  // namespace platform
