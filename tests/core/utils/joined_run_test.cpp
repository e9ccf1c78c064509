#include <QTest>
#include <QTimer>

#include <QCoroSignal>

#include <memory>
#include <stdexcept>

#include "core/utils/joined_run.h"
#include "test_registry.h"

namespace {
// Loads that end when the test opens their gate, counting how many started.
struct Loads {
    QTimer gate;
    int started = 0;
    bool fail = false;

    Loads() { gate.setSingleShot(true); }

    QCoro::Task<> load() {
        ++started;
        co_await qCoro(&gate, &QTimer::timeout);
        if (fail) throw std::runtime_error("the server went away");
    }
    std::function<QCoro::Task<>()> loader() {
        return [this] { return load(); };
    }
    void open() { gate.start(0); }
};

// The outcome of a call: "done", the failure's text, or "running".
struct Outcome {
    QString text = QStringLiteral("running");
};

QCoro::Task<> follow(QCoro::Task<> call, std::shared_ptr<Outcome> outcome) {
    try {
        co_await call;
        outcome->text = QStringLiteral("done");
    } catch (const std::exception& error) {
        outcome->text = QString::fromUtf8(error.what());
    }
}

std::shared_ptr<Outcome> start(QCoro::Task<> call) {
    auto outcome = std::make_shared<Outcome>();
    follow(std::move(call), outcome);
    return outcome;
}
}  // namespace

// One run of a load per key at a time: callers of the same key join it, another key runs
// apart.
class JoinedRunTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void callsOfOneKeyShareARun_data() {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("it loads") << false << "done";
        QTest::newRow("it fails") << true << "the server went away";
    }
    // Every caller waits for the run's end and learns how it ended; a call after the end
    // runs the load again.
    void callsOfOneKeyShareARun() {
        QFETCH(bool, fail);
        QFETCH(QString, outcome);
        Loads loads;
        loads.fail = fail;
        JoinedRun<int> runs;
        const auto first = start(runs.run(1, loads.loader()));
        const auto second = start(runs.run(1, loads.loader()));
        QCOMPARE(loads.started, 1);
        QVERIFY(runs.isRunning(1));
        QTest::qWait(20);
        QCOMPARE(second->text, QStringLiteral("running"));
        loads.open();
        QTRY_COMPARE(first->text, outcome);
        QTRY_COMPARE(second->text, outcome);
        QVERIFY(!runs.isRunning(1));

        loads.fail = false;
        const auto again = start(runs.run(1, loads.loader()));
        QCOMPARE(loads.started, 2);
        loads.open();
        QTRY_COMPARE(again->text, QStringLiteral("done"));
    }

    // A call of another key starts its own run; from then on that run is the one joined,
    // while the earlier one goes on to its end for its own callers.
    void anotherKeyRunsApart() {
        Loads earlier;
        Loads later;
        JoinedRun<int> runs;
        const auto one = start(runs.run(1, earlier.loader()));
        const auto two = start(runs.run(2, later.loader()));
        const auto joinsTwo = start(runs.run(2, later.loader()));
        QCOMPARE(earlier.started, 1);
        QCOMPARE(later.started, 1);
        QVERIFY(runs.isRunning(2));
        QVERIFY(!runs.isRunning(1));
        later.open();
        QTRY_COMPARE(joinsTwo->text, QStringLiteral("done"));
        QCOMPARE(two->text, QStringLiteral("done"));
        QCOMPARE(one->text, QStringLiteral("running"));
        earlier.open();
        QTRY_COMPARE(one->text, QStringLiteral("done"));
    }

    // Its owner gone, a run still ends for its callers.
    void outlivesItsOwner() {
        Loads loads;
        auto runs = std::make_unique<JoinedRun<int>>();
        const auto first = start(runs->run(1, loads.loader()));
        const auto second = start(runs->run(1, loads.loader()));
        runs.reset();
        loads.open();
        QTRY_COMPARE(first->text, QStringLiteral("done"));
        QTRY_COMPARE(second->text, QStringLiteral("done"));
    }
};

CORVALUND_TEST(JoinedRunTest)
#include "joined_run_test.moc"
