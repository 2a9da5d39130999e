#include "platform/app/Device.h"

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

}  // namespace platform
