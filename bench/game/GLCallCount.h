#pragma once

#include <cstdint>

namespace vantorals::bench {

/// The draw calls and texture binds that reached GL from anywhere in this process (the benchmark links
/// the GL entry points through counting wrappers), whether or not the engine's state cache saw them.
struct GLCallCount {
    std::uint64_t draws = 0;
    std::uint64_t binds = 0;

    static GLCallCount now();
    GLCallCount operator-(const GLCallCount& earlier) const {
        return {draws - earlier.draws, binds - earlier.binds};
    }
};

}  // namespace vantorals::bench
