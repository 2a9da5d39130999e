#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace benchsupport {

/// The console report, plus a closing table of every pair registered with registerPair: for each case
/// and size the median time per iteration of both sides over the repetitions, their ratio, and for
/// each side its growth per 10x of size from the previous size.
class RatioReport : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Sides {
        std::vector<double> ours;  // seconds per iteration, one per repetition
        std::vector<double> baseline;
    };
    // case name -> size ("" for a case of one size) -> times
    std::map<std::string, std::map<long, Sides>> cases_;
};

}  // namespace benchsupport
