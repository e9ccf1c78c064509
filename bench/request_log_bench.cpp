// Masking an answer for the request log: a page of 5,000 messages (9.5 MB) against the smallest
// page of 8 KB or more. Only the start of an answer is read, so the two should take about as long.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>

#include "core/utils/secret_mask.h"
#include "median_times.h"
#include "server_messages.h"

namespace {
const QByteArray& largePage() {
    static const QByteArray bytes = bench_data::serverPage(5000);
    return bytes;
}

// The first page of at least 8 KB.
const QByteArray& smallAnswer() {
    static const QByteArray bytes = [] {
        for (int count = 1;; ++count) {
            QByteArray page = bench_data::serverPage(count);
            if (page.size() >= 8 * 1024) return page;
        }
    }();
    return bytes;
}

void mask(benchmark::State& state, const QByteArray& body) {
    for (auto _ : state) {
        QString shown = maskBody(body);
        benchmark::DoNotOptimize(shown);
    }
}

void maskPage(benchmark::State& state) {
    mask(state, largePage());
}
void maskSmall(benchmark::State& state) {
    mask(state, smallAnswer());
}

BENCHMARK(maskPage)->Name("page")->Apply(bench_data::repeated);
BENCHMARK(maskSmall)->Name("small")->Apply(bench_data::repeated);
}  // namespace

int main(int argc, char** argv) {
    std::fprintf(stderr, "page: %lld bytes, small answer: %lld bytes\n",
                 static_cast<long long>(largePage().size()),
                 static_cast<long long>(smallAnswer().size()));
    const auto times = bench_data::runForMedians(argc, argv);
    if (!times) return 1;
    const double page = bench_data::medianOf(*times, "page");
    const double small = bench_data::medianOf(*times, "small");
    if (page <= 0 || small <= 0) {
        std::cerr << "a benchmark did not run\n";
        return 1;
    }
    std::printf("request log/body ratio: %.2f\n", page / small);
    return 0;
}
