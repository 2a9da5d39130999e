#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace benchsupport {

/// The sizes most cases run at.
inline const std::vector<long> kSizes{1000, 10000, 100000};

using Case = std::function<void(benchmark::State&)>;

/// Registers one case twice, as "<name>/ours" and "<name>/baseline", each at every size (state.range(0));
/// no sizes for a case of one size. The report after the run prints ours / baseline per size and how
/// each side grows per 10x of size.
void registerPair(const std::string& name, Case ours, Case baseline, const std::vector<long>& sizes = kSizes);

/// A pair of one size whose cases time each iteration themselves (state.SetIterationTime), so that
/// what an iteration sets up is left out, and run a fixed number of iterations per repetition.
void registerTimedPair(const std::string& name, Case ours, Case baseline, long iterations);

}  // namespace benchsupport
