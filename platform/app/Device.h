#pragma once

#include <string>

#include "platform/foundation/Geometry.h"

namespace platform {

/// The device the program runs as: a tablet with a 1024x768 landscape screen at scale 1, system
/// version "4.2". Tests may change the profile to exercise the other paths.
enum class UserInterfaceIdiom { Phone = 0, Pad = 1 };

struct DeviceProfile {
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Pad;
    std::string systemVersion = "4.2";
    /// Screen size in points, as held in landscape.
    CGSize screenSize{1024, 768};
    float screenScale = 1;
    /// The device's model name, as the platform reports it.
    std::string model = "iPad";
    /// The hardware's machine name; empty: the system's own (uname).
    std::string machine;
};

class Device {
public:
    static const DeviceProfile& current();
    /// Replaces the profile (tests); returns the previous one.
    static DeviceProfile setCurrent(const DeviceProfile& profile);
    /// The profile's machine name, else the system's `uname` machine field (e.g. "x86_64").
    static std::string machine();

    /// How the device is held: 1 portrait, 2 upside down, 3 and 4 landscape (3 at first). Nothing
    /// turns it here but tests; a change is posted to the default notification centre.
    static constexpr const char* kOrientationDidChangeNotification =
        "UIDeviceOrientationDidChangeNotification";
    static int orientation();
    /// Orientations outside 1 to 4 are refused.
    static void setOrientation(int orientation);
};

}  // namespace platform
