/*
 * Starts a private dbus-daemon on demand and plays the desktop's notification service on it. The
 * first connect launches the daemon and keeps its address, which later connects reuse. The fake
 * exports its slots and signals on its own connection, then claims the service name. Calls that
 * come over the bus are recorded and answered with rising ids or, once per request, with an error,
 * while tests emit the signals directly.
 */
#include "fake_notification_service.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>

#include <stdexcept>
#include <utility>

namespace {
const QString kName = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Null until the first connect and again after stopBus, which is how connect knows whether to
// start a daemon.
QProcess* busDaemon = nullptr;
QString busAddress;

void stopBus() {
    if (!busDaemon) return;
    busDaemon->kill();
    busDaemon->waitForFinished(5000);
    delete busDaemon;
    busDaemon = nullptr;
}
}  // namespace

QDBusConnection PrivateBus::connect(const QString& name) {
    if (!busDaemon) {
        busDaemon = new QProcess;
        // With --nofork the daemon stays this very child process, so killing it in stopBus ends
        // the bus. The address goes to its standard output, which is read below.
        busDaemon->start(QStringLiteral("dbus-daemon"),
                         {QStringLiteral("--session"), QStringLiteral("--nofork"),
                          QStringLiteral("--print-address=1")});
        if (!busDaemon->waitForStarted(10000)) throw std::runtime_error("no dbus-daemon");
        // Output can arrive in pieces, so this waits for a whole line rather than read half an
        // address. Each wait has ten seconds of its own.
        while (!busDaemon->canReadLine()) {
            if (!busDaemon->waitForReadyRead(10000))
                throw std::runtime_error("dbus-daemon printed no address");
        }
        busAddress = QString::fromUtf8(busDaemon->readLine()).trimmed();
        // Post routines run when the QCoreApplication is destroyed, so the QProcess is deleted
        // before static destruction.
        qAddPostRoutine(stopBus);
    }
    return QDBusConnection::connectToBus(busAddress, name);
}

FakeNotificationService::FakeNotificationService(uint firstId, const QString& connectionName)
    : FakeNotificationService(PrivateBus::connect(connectionName), firstId) {}

FakeNotificationService::FakeNotificationService(QDBusConnection connection, uint firstId)
    : m_connection(std::move(connection)), m_nextId(firstId) {
    // The object is exported before the name is claimed, so a client that sees the name appear
    // finds the object already there.
    m_connection.registerObject(
        kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    m_registered = m_connection.registerService(kName);
}

FakeNotificationService::~FakeNotificationService() {
    unregister();
    m_connection.unregisterObject(kPath);
    const QString name = m_connection.name();
    // The connection closes only when no handle to it is left, so the member lets go of it first.
    // Its name is read beforehand because the replacement no longer has it.
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
}

void FakeNotificationService::unregister() {
    // The flag makes a second call do nothing: the destructor calls this again after a test has
    // given the name up.
    if (m_registered) m_connection.unregisterService(kName);
    m_registered = false;
}

void FakeNotificationService::click(uint id, const QString& actionKey) {
    Q_EMIT ActionInvoked(id, actionKey);
}

void FakeNotificationService::closeByUser(uint id) {
    // In the notification specification reason 2 means dismissed by the user; the 3 sent by
    // CloseNotification means closed by a call.
    Q_EMIT NotificationClosed(id, 2);
}

uint FakeNotificationService::Notify(const QString& app_name, uint replaces_id,
                                     const QString& app_icon, const QString& summary,
                                     const QString& body, const QStringList& actions,
                                     const QVariantMap& hints, int expire_timeout) {
    NotifyCall call;
    call.appName = app_name;
    call.replacesId = replaces_id;
    call.appIcon = app_icon;
    call.summary = summary;
    call.body = body;
    call.actions = actions;
    call.hints = hints;
    call.expireTimeout = expire_timeout;
    // Recorded before the failure check, so refused calls are listed too.
    m_notifyCalls.append(call);
    if (!m_failNext.isEmpty()) {
        sendErrorReply(m_failNext, QStringLiteral("refused by the test"));
        m_failNext.clear();
        return 0;
    }
    // A refused call uses up no id: with firstId 1, a success, a refusal and a success give 1, an
    // error and 2. A call that replaces a notification also gets a new id, as replaces_id is only
    // recorded.
    return m_nextId++;
}

void FakeNotificationService::CloseNotification(uint id) {
    m_closeCalls.append(id);
    Q_EMIT NotificationClosed(id, 3);
}

QStringList FakeNotificationService::GetCapabilities() {
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

void sendForeignActionInvoked(uint id, const QString& actionKey) {
    QDBusConnection other = PrivateBus::connect(QStringLiteral("foreign"));
    // Path, interface and signal name match the real signal; only the sender's unique name
    // differs.
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kName, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    other.send(signal);
}
