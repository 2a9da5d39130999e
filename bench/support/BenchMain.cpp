#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/RatioReport.h"
#include "platform/foundation/AllocatorSettings.h"
#include "platform/foundation/AutoreleasePool.h"

// Runs the registered cases and closes with the ratio table. The machine is shared and timings are
// noisy: unless the command line says otherwise, every case repeats five times with the repetitions
// of all cases shuffled together, and the table takes the medians.
int main(int argc, char** argv) {
    // The allocator runs as in the game, so a case pays what the game would. Its thresholds are
    // fixed for the run too: left to itself, glibc raises them after it frees a large block, and
    // whether a case's memory came from the reused heap or from fresh pages would depend on which
    // cases happened to run before it.
    platform::useGameAllocatorSettings();
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    bool chosen = false;
    for (int i = 1; i < argc; ++i)
        chosen = chosen || std::string(argv[i]).starts_with("--benchmark_repetitions");
    if (!chosen) {
        arguments.push_back(repetitions.data());
        arguments.push_back(interleaving.data());
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    platform::AutoreleasePool pool;
    benchsupport::RatioReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return 0;
}
