/*
 * Maps the hardware machine name to a device code through a fixed table, handling the simulator's
 * "i386" machine apart by its model. From that code it derives a display name, an old-device flag
 * and the rotation mode. The functions without arguments read the current device, while those
 * taking a code or strings only do the mapping.
 */
#include "Classes/Vantorals/Auxiliary/DeviceDetection.h"

#include <map>

#include "platform/app/Device.h"

namespace vantorals {

int DeviceDetection::detectDevice() {
    return detectDevice(platform::Device::machine(), platform::Device::current().model);
}

int DeviceDetection::detectDevice(const std::string& machine, const std::string& model) {
    static const std::map<std::string, int> codes = {
        {"iPod1,1", kPodTouch1}, {"iPod2,1", kPodTouch2},  {"iPod3,1", kPodTouch3}, {"iPhone1,1", kPhone},
        {"iPhone1,2", kPhone3G}, {"iPhone2,1", kPhone3GS}, {"iPhone3,1", kPhone4},  {"iPad1,1", kPad},
    };
    // With "i386" only the model tells a pad simulator from a phone one; any model other than
    // "iPad Simulator" counts as the phone simulator.
    if (machine == "i386") return model == "iPad Simulator" ? kPadSimulator : kPhoneSimulator;
    auto found = codes.find(machine);
    // Names are matched whole, so "iPhone3,2" is not in the table and gives kUnknown.
    return found == codes.end() ? kUnknown : found->second;
}

std::string DeviceDetection::returnDeviceName() { return deviceName(detectDevice()); }

// kPadSimulator and kUnknown both fall to the default name.
std::string DeviceDetection::deviceName(int code) {
    switch (code) {
        case kPhoneSimulator:
            return "iPhone Simulator";
        case kPodTouch1:
        case kPodTouch2:
        case kPodTouch3:
            return "iPod Touch";
        case kPhone:
            return "iPhone";
        case kPhone3G:
            return "iPhone 3G";
        case kPhone3GS:
            return "iPhone 3GS";
        case kPhone4:
            return "iPhone 4";
        case kPad:
            return "iPad";
        default:
            return "Unknown";
    }
}

bool DeviceDetection::isCurrentDeviceOld() { return isOld(detectDevice()); }

bool DeviceDetection::isOld(int code) {
    // kPodTouch3 and kPhone3GS are not old. For example, "iPhone2,1" gives kPhone3GS, so
    // gameAutorotation returns 2.
    return code == kPodTouch1 || code == kPodTouch2 || code == kPhone || code == kPhone3G;
}

int DeviceDetection::gameAutorotation() { return isCurrentDeviceOld() ? 1 : 2; }

}  // namespace vantorals
