// Cold start of the real program to its first frame, beside a bare Qt Quick window, both
// offscreen and each a fresh process with an empty home, alternating in the same run. Prints
// the ratio of the medians.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kRuns = 7;
constexpr int kTimeoutMs = 60000;

// Milliseconds from the start of the process to its "first frame" line; -1 on failure.
double timeToFirstFrame(const QString& program) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    QByteArray seen;
    double elapsed = -1;
    while (clock.elapsed() < kTimeoutMs && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        seen += process.readAllStandardError();
        if (seen.contains("first frame")) {
            elapsed = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    process.kill();
    process.waitForFinished();
    if (elapsed < 0)
        std::fprintf(stderr, "%s gave no first frame:\n%s\n", qPrintable(program),
                     seen.constData());
    return elapsed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::vector<double> program;
    std::vector<double> bare;
    // One untimed round warms the file cache for both, so neither pays for the disk alone.
    timeToFirstFrame(CORVALUND_PROGRAM);
    timeToFirstFrame(CORVALUND_BARE_WINDOW);
    for (int i = 0; i < kRuns; ++i) {
        const double a = timeToFirstFrame(CORVALUND_PROGRAM);
        const double b = timeToFirstFrame(CORVALUND_BARE_WINDOW);
        if (a < 0 || b < 0) return 1;
        program.push_back(a);
        bare.push_back(b);
    }
    std::printf("startup/bare-window ratio: %.2f\n", median(program) / median(bare));
    return 0;
}
