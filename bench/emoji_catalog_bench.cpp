// The emoji table read into the pickers' catalog against the bare parse of the same JSON, and one
// search (a keystroke in the picker) against that read. Reading takes long enough to be done on a
// worker thread; a search is made on the GUI thread at every keystroke.

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>
#include <iostream>

#include "core/utils/json_reader.h"
#include "features/emoji_keyboard/emoji_catalog.h"
#include "median_times.h"

namespace {
const QByteArray& table() {
    static const QByteArray bytes = [] {
        QFile file(QStringLiteral(":/assets/emoji/emoji.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

void rawParse(benchmark::State& state) {
    for (auto _ : state) {
        JsonDocument document = JsonDocument::parse(table());
        benchmark::DoNotOptimize(document);
    }
}

void catalogRead(benchmark::State& state) {
    for (auto _ : state) {
        EmojiCatalog catalog = EmojiCatalog::fromJson(table());
        benchmark::DoNotOptimize(catalog);
    }
}

// A short and a longer query in each language, as typed.
void search(benchmark::State& state) {
    const EmojiCatalog catalog = EmojiCatalog::fromJson(table());
    const QStringList queries{"c", "cat", "к", "кошка"};
    for (auto _ : state) {
        for (const QString& query : queries) {
            QList<qsizetype> found = catalog.search(query);
            benchmark::DoNotOptimize(found);
        }
    }
}

BENCHMARK(rawParse)->Name("raw parse")->Apply(bench_data::repeated);
BENCHMARK(catalogRead)->Name("catalog")->Apply(bench_data::repeated);
BENCHMARK(search)->Name("search")->Apply(bench_data::repeated);
}  // namespace

int main(int argc, char** argv) {
    if (table().isEmpty()) {
        std::cerr << "the emoji table is not in the resources\n";
        return 1;
    }
    const auto times = bench_data::runForMedians(argc, argv);
    if (!times) return 1;
    const double raw = bench_data::medianOf(*times, "raw parse");
    const double catalog = bench_data::medianOf(*times, "catalog");
    const double search = bench_data::medianOf(*times, "search") / 4;
    if (raw <= 0 || catalog <= 0 || search <= 0) {
        std::cerr << "a benchmark did not run\n";
        return 1;
    }
    std::printf("emoji catalog/raw-parse ratio: %.2f\n", catalog / raw);
    std::printf("emoji search/catalog ratio: %.4f\n", search / catalog);
    return 0;
}
