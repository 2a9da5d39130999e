#pragma once

#include "platform/app/Device.h"

namespace vantorals::test {

/// Runs a test as a phone or a tablet and restores the device profile afterwards.
class ScopedIdiom {
public:
    explicit ScopedIdiom(platform::UserInterfaceIdiom idiom) {
        platform::DeviceProfile profile = platform::Device::current();
        profile.idiom = idiom;
        previous_ = platform::Device::setCurrent(profile);
    }
    ~ScopedIdiom() { platform::Device::setCurrent(previous_); }
    ScopedIdiom(const ScopedIdiom&) = delete;
    ScopedIdiom& operator=(const ScopedIdiom&) = delete;

private:
    platform::DeviceProfile previous_;
};

}  // namespace vantorals::test
