/*
 * Tests DeviceDetection against a table of machine and model strings. For each row the test swaps
 * in a device profile and checks the code, the name, the old flag and the autorotation value. It
 * then puts back the previous profile, and a second test checks that the machine running the tests
 * counts as an unknown device.
 */
#include <gtest/gtest.h>

#include "Classes/Vantorals/Auxiliary/DeviceDetection.h"
#include "platform/app/Device.h"

using vantorals::DeviceDetection;

namespace {

TEST(DeviceDetection, MachineNamesGiveTheirCodesNamesAndAge) {
    // "i386" is told apart only by its model: the iPhone Simulator has its own code, the iPad
    // Simulator is Unknown, and "x86_64" is Unknown whatever its model.
    const struct {
        const char* machine;
        const char* model;
        int code;
        const char* name;
        bool old;
    } devices[] = {
        {"x86_64", "iPad", 0, "Unknown", false},
        {"i386", "iPhone Simulator", 1, "iPhone Simulator", false},
        {"i386", "iPad Simulator", 2, "Unknown", false},
        {"iPod1,1", "iPod touch", 3, "iPod Touch", true},
        {"iPod2,1", "iPod touch", 4, "iPod Touch", true},
        {"iPod3,1", "iPod touch", 5, "iPod Touch", false},
        {"iPhone1,1", "iPhone", 6, "iPhone", true},
        {"iPhone1,2", "iPhone", 7, "iPhone 3G", true},
        {"iPhone2,1", "iPhone", 8, "iPhone 3GS", false},
        {"iPhone3,1", "iPhone", 9, "iPhone 4", false},
        {"iPad1,1", "iPad", 10, "iPad", false},
        {"iPad1,10", "iPad", 0, "Unknown", false},  // compared whole
    };
    for (const auto& device : devices) {
        SCOPED_TRACE(device.machine);
        platform::DeviceProfile profile = platform::Device::current();
        profile.machine = device.machine;
        profile.model = device.model;
        // setCurrent returns the profile it replaced, which is restored at the end of each row so
        // later rows and tests see the real device.
        const platform::DeviceProfile previous = platform::Device::setCurrent(profile);
        EXPECT_EQ(device.code, DeviceDetection::detectDevice());
        EXPECT_EQ(device.name, DeviceDetection::returnDeviceName());
        EXPECT_EQ(device.old, DeviceDetection::isCurrentDeviceOld());
        // Old devices give 1 and all others 2.
        EXPECT_EQ(device.old ? 1 : 2, DeviceDetection::gameAutorotation());
        platform::Device::setCurrent(previous);
    }
}

TEST(DeviceDetection, ThisComputerIsAnUnknownDeviceThatTheScreenTurnsFor) {
    EXPECT_FALSE(platform::Device::machine().empty());
    // No row in the table matches the machine running the tests, so it falls through to kUnknown.
    EXPECT_EQ(DeviceDetection::kUnknown, DeviceDetection::detectDevice());
    EXPECT_EQ(2, DeviceDetection::gameAutorotation());
}

}  // namespace
