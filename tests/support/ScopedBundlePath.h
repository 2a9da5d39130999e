#pragma once

#include <string>

#include "platform/foundation/FileLocations.h"

namespace testsupport {

/// Resources are looked up in the given folder while this lives; the previous bundle comes back
/// afterwards.
class ScopedBundlePath {
public:
    explicit ScopedBundlePath(const std::string& path) : previous_(platform::FileLocations::bundlePath()) {
        platform::FileLocations::setBundlePath(path);
    }
    ~ScopedBundlePath() { platform::FileLocations::setBundlePath(previous_); }
    ScopedBundlePath(const ScopedBundlePath&) = delete;
    ScopedBundlePath& operator=(const ScopedBundlePath&) = delete;

private:
    std::string previous_;
};

}  // namespace testsupport
