#include "platform/app/Device.h"

#include <sys/utsname.h>

#include <utility>

namespace platform {

namespace {
DeviceProfile& profile() {
    static DeviceProfile current;
    return current;
}
}  // namespace

const DeviceProfile& Device::current() { return profile(); }

DeviceProfile Device::setCurrent(const DeviceProfile& newProfile) {
    return std::exchange(profile(), newProfile);
}

std::string Device::machine() {
    if (!profile().machine.empty()) return profile().machine;
    utsname names{};
    if (uname(&names) != 0) return "";
    return names.machine;
}

}  // namespace platform
