/*
 * Collects the time of every repetition of each paired case while Google Benchmark reports runs,
 * then prints a table of medians after the console output. registerPair and registerTimedPair name
 * each side "<name>/ours" and "<name>/baseline". ReportRuns splits those names at the last slash
 * and files each time in cases_ under the case name and its size. Finalize then walks cases_ in
 * map order, case by case, with sizes ascending.
 */
#include "bench/support/RatioReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "bench/support/Pairs.h"

namespace benchsupport {

namespace {

// Marks a case registered without sizes; as -1 it sorts before every real size in the inner map.
constexpr long kNoSize = -1;

// Takes the values by copy so the caller's order is kept; an even count averages the two middle
// values, e.g. {1, 2, 3, 4} gives (2 + 3) / 2 = 2.5. Finalize calls it only with non-empty lists.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Picks the unit by magnitude: 0.0025 s prints "2.50 ms", 4e-5 s prints "40.00 us", 3e-8 s prints
// "30.0 ns".
std::string duration(double seconds) {
    char text[32];
    if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else if (seconds >= 1e-6)
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    return text;
}

// Time growth per 10x of size between two sizes.
double growthPer10x(double from, double to, long fromSize, long toSize) {
    // Raises the time ratio to one over the number of decades between the sizes: from 1000 to
    // 100000 is two decades, so time growing 25x gives 25^(1/2) = 5 per 10x; 1 means flat, 10
    // means linear.
    return std::pow(to / from, 1.0 / std::log10(double(toSize) / double(fromSize)));
}

}  // namespace

void registerPair(const std::string& name, Case ours, Case baseline, const std::vector<long>& sizes) {
    for (auto& [side, body] : {std::pair{"ours", ours}, std::pair{"baseline", baseline}}) {
        auto* registered = benchmark::RegisterBenchmark((name + "/" + side).c_str(), body);
        registered->Unit(benchmark::kMicrosecond);
        // With an empty size list no Arg is added, so the run name carries no argument and
        // ReportRuns files it under kNoSize.
        for (long size : sizes) registered->Arg(size);
    }
}

void registerTimedPair(const std::string& name, Case ours, Case baseline, long iterations) {
    for (auto& [side, body] : {std::pair{"ours", ours}, std::pair{"baseline", baseline}}) {
        // With manual time, each iteration's real time is what the case passes to
        // SetIterationTime, and the iteration count is fixed rather than chosen by the library.
        benchmark::RegisterBenchmark((name + "/" + side).c_str(), body)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(iterations);
    }
}

void RatioReport::ReportRuns(const std::vector<Run>& runs) {
    std::vector<Run> shown;
    for (const Run& run : runs) {
        // Each repetition is kept for the table; the console shows the aggregates when there are some.
        if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
        // Only single-iteration rows feed the table; aggregates, runs stopped by SkipWithError and
        // runs with no iterations are left out.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
        const std::string& function = run.run_name.function_name;
        const auto slash = function.rfind('/');
        if (slash == std::string::npos) continue;
        const std::string side = function.substr(slash + 1);
        if (side != "ours" && side != "baseline") continue;
        // The argument text is the size, e.g. "1000"; an empty one means a one-size case.
        const long size = run.run_name.args.empty() ? kNoSize : std::stol(run.run_name.args);
        Sides& sides = cases_[function.substr(0, slash)][size];
        (side == "ours" ? sides.ours : sides.baseline)
            .push_back(run.real_accumulated_time / double(run.iterations));
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
}

void RatioReport::Finalize() {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\n%-36s %8s %12s %12s %8s %10s %10s\n", "case (median of repetitions)", "size", "ours",
                 "baseline", "ratio", "ours/10x", "base/10x");
    for (const auto& [name, sizes] : cases_) {
        double previousOurs = 0, previousBaseline = 0;
        long previousSize = kNoSize;
        // Sizes come in ascending order, so each row's growth is measured from the row printed
        // just before it.
        for (const auto& [size, sides] : sizes) {
            // A size with only one side is skipped and does not become the previous row.
            if (sides.ours.empty() || sides.baseline.empty()) continue;
            const double ours = median(sides.ours);
            const double baseline = median(sides.baseline);
            std::string sizeText = size == kNoSize ? "-" : std::to_string(size);
            std::fprintf(out, "%-36s %8s %12s %12s %8.2f", name.c_str(), sizeText.c_str(),
                         duration(ours).c_str(), duration(baseline).c_str(), ours / baseline);
            // The first row of a case, and any row without a size, has no earlier size to grow
            // from, so its growth columns stay empty.
            if (previousSize != kNoSize && size != kNoSize)
                std::fprintf(out, " %10.2f %10.2f", growthPer10x(previousOurs, ours, previousSize, size),
                             growthPer10x(previousBaseline, baseline, previousSize, size));
            std::fprintf(out, "\n");
            previousOurs = ours;
            previousBaseline = baseline;
            previousSize = size;
        }
    }
    std::fflush(out);
}

}  // namespace benchsupport
