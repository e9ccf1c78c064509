#include <QTest>
#include <QTimer>

#include <QCoroTimer>

#include <stdexcept>

#include "core/utils/async_guard.h"
#include "test_registry.h"

namespace {
QStringList s_messages;

void record(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QLatin1String(context.category) == QLatin1String("corvalund.swallowed"))
        s_messages.append(message);
}

// Fails after a turn of the event loop, as a request would.
QCoro::Task<int> failing() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    co_await timer;
    throw std::runtime_error("server went away");
}
}  // namespace

// A failure that nothing awaits is logged with where it came from and goes no further.
class AsyncGuardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unhandledFailuresAreLoggedWithTheirOrigin() {
        s_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(record);
        fireAndForget(failing(), "Sync.refresh");
        QTRY_COMPARE(s_messages.size(), 1);
        qInstallMessageHandler(previous);
        QVERIFY2(s_messages.first().contains("Sync.refresh"), qPrintable(s_messages.first()));
        QVERIFY(s_messages.first().contains("server went away"));
    }
};

CORVALUND_TEST(AsyncGuardTest)
#include "async_guard_test.moc"
