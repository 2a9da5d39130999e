#pragma once

#include <string>

namespace vantorals {

/// Which device the game runs on, from the hardware's machine name and the device model: a code of
/// the table below, its name, whether it is one of the first, slow devices, and which way the game
/// follows rotations.
class DeviceDetection {
public:
    enum Code {
        kUnknown = 0,
        kPhoneSimulator = 1,
        kPadSimulator = 2,
        kPodTouch1 = 3,
        kPodTouch2 = 4,
        kPodTouch3 = 5,
        kPhone = 6,
        kPhone3G = 7,
        kPhone3GS = 8,
        kPhone4 = 9,
        kPad = 10,
    };

    /// The current device's code.
    static int detectDevice();
    /// The code of a machine name (compared exactly) and device model.
    static int detectDevice(const std::string& machine, const std::string& model);
    static std::string returnDeviceName();
    static std::string deviceName(int code);
    static bool isCurrentDeviceOld();
    static bool isOld(int code);
    /// 1 on an old device (the director turns its own drawing), else 2 (the screen turns the view).
    static int gameAutorotation();
};

}  // namespace vantorals
