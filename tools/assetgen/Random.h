#pragma once

#include <cstdint>

namespace assetgen {

/// A fixed-seed linear congruential generator: the same manifest gives the same noise, scenery and
/// sounds, and so the same files on every run.
class Random {
public:
    explicit Random(std::uint32_t seed = 12345) : state_(seed) {}

    /// Uniform in [0, 1).
    double unit() {
        state_ = state_ * 1664525u + 1013904223u;
        return double(state_ >> 8) / double(1u << 24);
    }
    /// Uniform in [low, high).
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint32_t state_;
};

}  // namespace assetgen
