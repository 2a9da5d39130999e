#pragma once

namespace platform {

/// Sets the C allocator's thresholds the game runs with. Called first thing by the game's main and
/// by the benchmarks' shared main, so that what a benchmark measures is what the game pays.
void useGameAllocatorSettings();

}  // namespace platform
