#pragma once

#include <cstddef>

namespace testsupport {

/// Watches the heap while it lives and remembers the largest single allocation any thread asked
/// for, so a test can show that a few hostile header bytes do not make a reader claim gigabytes
/// (an allocation never touched costs no memory, so nothing else would show it), and the bytes
/// all of them asked for together, so it can show that a reader did not expand what it skips.
/// Works through the sanitizer runtime's allocation hooks: available() is false in a build
/// without AddressSanitizer.
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    static bool available();
    std::size_t bytes() const;
    std::size_t totalBytes() const;
};

}  // namespace testsupport
