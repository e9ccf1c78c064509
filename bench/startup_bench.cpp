// Cold start of the real program to its first frame, beside a bare Qt Quick window, both
// offscreen, each run a fresh process, alternating in the same run. Each program keeps one home
// across its runs, set up by an untimed first run: a start, not a first installation (which
// also creates the database and writes the notification icon). Prints the ratio of the
// medians.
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
double timeToFirstFrame(const QString& program, const QTemporaryDir& home) {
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
    const QTemporaryDir programHome;
    const QTemporaryDir bareHome;
    // One untimed round sets the homes up and warms the file cache for both.
    timeToFirstFrame(CORVALUND_PROGRAM, programHome);
    timeToFirstFrame(CORVALUND_BARE_WINDOW, bareHome);
    for (int i = 0; i < kRuns; ++i) {
        const double a = timeToFirstFrame(CORVALUND_PROGRAM, programHome);
        const double b = timeToFirstFrame(CORVALUND_BARE_WINDOW, bareHome);
        if (a < 0 || b < 0) return 1;
        program.push_back(a);
        bare.push_back(b);
    }
    std::printf("startup/bare-window ratio: %.2f\n", median(program) / median(bare));
    return 0;
}
