/*
 * Holds the process-wide device profile and the held orientation in statics. machine() prefers the
 * profile's name, else uname's, or returns an empty string if uname fails.
 */
#include "platform/app/Device.h"

#include <sys/utsname.h>

#include <utility>

#include "platform/foundation/Assert.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform {

namespace {
DeviceProfile& profile() {
    static DeviceProfile current;
    return current;
}

// Starts at 3, a landscape orientation.
int heldOrientation = 3;
}  // namespace

const DeviceProfile& Device::current() { return profile(); }

DeviceProfile Device::setCurrent(const DeviceProfile& newProfile) {
    // Returns the profile as it was before the swap.
    return std::exchange(profile(), newProfile);
}

std::string Device::machine() {
    if (!profile().machine.empty()) return profile().machine;
    utsname names{};
    if (uname(&names) != 0) return "";
    return names.machine;
}

int Device::orientation() { return heldOrientation; }

void Device::setOrientation(int orientation) {
    PF_ASSERT(orientation >= 1 && orientation <= 4, "no device orientation %d", orientation);
    // Setting the current orientation again posts nothing.
    if (orientation == heldOrientation) return;
    heldOrientation = orientation;
    NotificationCenter::defaultCenter().postNotification(kOrientationDidChangeNotification);
}

}  // namespace platform
