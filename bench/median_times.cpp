/*
 * Runs the registered benchmarks through a console reporter that also collects medians, and hands
 * these back by name so that a caller can turn them into ratios. The reporter writes to stderr,
 * which leaves stdout to the figures a benchmark prints itself.
 */
#include "median_times.h"

#include <iostream>
#include <vector>

namespace bench_data {
namespace {
// Shows the usual table and keeps each benchmark's median time per iteration.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The aggregates arrive as runs beside the repetitions. The function name leaves out
            // suffixes such as the minimum time, so the key is the plain registered name.
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
                run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    std::map<std::string, double> times;
};
}  // namespace

void repeated(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)
        ->MinTime(0.5)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

std::optional<std::map<std::string, double>> runForMedians(int& argc, char** argv) {
    // Takes the flags it knows out of argv, so what is left counts as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return std::nullopt;
    MedianReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.times;
}

double medianOf(const std::map<std::string, double>& times, const std::string& name) {
    const auto it = times.find(name);
    return it == times.end() ? 0.0 : it->second;
}
}  // namespace bench_data
