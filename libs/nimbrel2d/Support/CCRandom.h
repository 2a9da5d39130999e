#pragma once

namespace nimbrel2d {

/// The engine's random numbers: re-seedable like the C library's srand and rand, but with a state
/// of its own, so an effect that seeds it leaves the process's generator alone. Main thread only.
class CCRandom {
public:
    /// Starts the sequence a seed gives; the same seed, the same sequence.
    static void seed(unsigned seed);
    /// The next number of the sequence: 0 or more.
    static int next();
    /// A whole number from -range to range - 1 (range at least 1).
    static int offset(int range) { return next() % (2 * range) - range; }
};

}  // namespace nimbrel2d
