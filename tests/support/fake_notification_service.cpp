#include "fake_notification_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {
const QString kName = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

FakeNotificationService::FakeNotificationService(uint firstId, const QString& connectionName)
    : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
    , m_nextId(firstId) {
    m_connection.registerObject(
        kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    m_registered = m_connection.registerService(kName);
}

FakeNotificationService::~FakeNotificationService() {
    unregister();
    m_connection.unregisterObject(kPath);
    const QString name = m_connection.name();
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
}

void FakeNotificationService::unregister() {
    if (m_registered) m_connection.unregisterService(kName);
    m_registered = false;
}

void FakeNotificationService::click(uint id, const QString& actionKey) {
    Q_EMIT ActionInvoked(id, actionKey);
}

void FakeNotificationService::closeByUser(uint id) {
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
    m_notifyCalls.append(call);
    if (!m_failNext.isEmpty()) {
        sendErrorReply(m_failNext, QStringLiteral("refused by the test"));
        m_failNext.clear();
        return 0;
    }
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
    QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("foreign"));
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kName, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    other.send(signal);
}
