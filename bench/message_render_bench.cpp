// Message bodies: our blocks built from the server's HTML against the HTML parser's bare parse of
// the same HTML, over the server's own rendering fixtures and 5,000 realistic messages.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <cstdio>
#include <iostream>

#include "core/views/message/message_html_renderer.h"
#include "median_times.h"
#include "server_messages.h"

namespace {
// Two benchmarks walk one shared list of bodies: rawParse times gumbo building and freeing a tree
// from UTF-8 bytes, and render times renderMessageHtml on the QStrings. The list and its UTF-8
// copy are each built once, on first use and outside the timed loops. main checks the size of the
// list before anything is timed, then prints the ratio of the two medians.
constexpr int kMessages = 5000;
const QString kBase = QStringLiteral("https://chat.example.com");

// A fixture file that can't be opened or parsed adds no bodies and raises no error here; main
// notices it by the count, which must be 5,000 + 175 = 5,175.
QStringList loadBodies() {
    QStringList bodies;
    QFile file(QStringLiteral(CORVALUND_MARKDOWN_CASES));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonArray cases =
            QJsonDocument::fromJson(file.readAll()).object().value("regular_tests").toArray();
        for (const QJsonValue& value : cases)
            bodies.append(value.toObject().value("expected_output").toString());
    }
    for (int i = 0; i < kMessages; ++i) bodies.append(bench_data::htmlContentOf(i));
    return bodies;
}

const QStringList& bodies() {
    static const QStringList all = loadBodies();
    return all;
}

const QList<QByteArray>& utf8Bodies() {
    static const QList<QByteArray> all = [] {
        QList<QByteArray> bytes;
        for (const QString& body : bodies()) bytes.append(body.toUtf8());
        return bytes;
    }();
    return all;
}

void rawParse(benchmark::State& state) {
    const QList<QByteArray>& all = utf8Bodies();
    for (auto _ : state) {
        for (const QByteArray& html : all) {
            GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.constData(),
                                                           size_t(html.size()));
            benchmark::DoNotOptimize(output);
            // Freed inside the loop, so its cost counts as part of the parse, and with the options
            // of the parse, so that allocation and release match.
            gumbo_destroy_output(&kGumboDefaultOptions, output);
        }
    }
}

void render(benchmark::State& state) {
    const QStringList& all = bodies();
    const MessageHtmlPalette palette;
    for (auto _ : state) {
        for (const QString& html : all) {
            RenderedMessage rendered = renderMessageHtml(html, palette, kBase);
            benchmark::DoNotOptimize(rendered);
        }
    }
}

// main looks the medians up by these names, so a rename has to be made in both places.
BENCHMARK(rawParse)->Name("raw-parse")->Apply(bench_data::repeated);
BENCHMARK(render)->Name("render")->Apply(bench_data::repeated);
}  // namespace

int main(int argc, char** argv) {
    // Without the fixtures the comparison would be of the realistic messages alone.
    if (bodies().size() != kMessages + 175) {
        std::cerr << "the rendering fixtures were not found at " CORVALUND_MARKDOWN_CASES "\n";
        return 1;
    }
    const auto times = bench_data::runForMedians(argc, argv);
    if (!times) return 1;
    const double raw = bench_data::medianOf(*times, "raw-parse");
    const double rendered = bench_data::medianOf(*times, "render");
    // This also keeps a zero out of the division below.
    if (raw <= 0 || rendered <= 0) {
        std::cerr << "a benchmark did not run\n";
        return 1;
    }
    std::printf("render/raw-parse ratio: %.2f\n", rendered / raw);
    return 0;
}
