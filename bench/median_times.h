#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

namespace bench_data {
// Repeated, and compared by their medians, so one disturbed run does not decide the ratios.
void repeated(benchmark::internal::Benchmark* benchmark);

// Runs the registered benchmarks with the usual table on stderr; each one's median time per
// iteration by name, or nothing when the arguments were not understood.
std::optional<std::map<std::string, double>> runForMedians(int& argc, char** argv);

// The median of the named benchmark, 0 when it did not run.
double medianOf(const std::map<std::string, double>& times, const std::string& name);
}  // namespace bench_data
