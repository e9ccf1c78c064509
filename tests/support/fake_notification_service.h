#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A message bus of this test process alone: a dbus-daemon started on first use and stopped
// when the process ends. Test programs run side by side; on a shared bus they would fight over
// the notification service's name.
class PrivateBus {
public:
    // A new named connection to the bus.
    static QDBusConnection connect(const QString& name);
};

// A notification service of our own on the test's private bus: it takes the
// well-known name on a connection of its own, records every call, answers ids counting from
// `firstId`, and emits the signals a desktop would when told to.
class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct NotifyCall {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    // `connectionName` keeps two fakes apart (a replaced service).
    explicit FakeNotificationService(uint firstId = 1,
                                     const QString& connectionName = QStringLiteral("fake-ns"));
    // On another bus, the session's for instance: `connection` is a named connection of its
    // own, which ends with the service.
    FakeNotificationService(QDBusConnection connection, uint firstId);
    ~FakeNotificationService() override;

    // False when the name could not be taken.
    bool isRegistered() const { return m_registered; }
    QString uniqueName() const { return m_connection.baseService(); }
    // Gives the name up, as a desktop's service does when it quits.
    void unregister();

    const QList<NotifyCall>& notifyCalls() const { return m_notifyCalls; }
    const QList<uint>& closeCalls() const { return m_closeCalls; }
    // The next Notify call is answered with this D-Bus error.
    void failNextNotify(const QString& errorName) { m_failNext = errorName; }

    // What the desktop sends on a click, on expiry or when closed.
    void click(uint id, const QString& actionKey = QStringLiteral("default"));
    void closeByUser(uint id);

public Q_SLOTS:
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expire_timeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();

Q_SIGNALS:
    void ActionInvoked(uint id, const QString& action_key);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_connection;
    bool m_registered = false;
    uint m_nextId;
    QString m_failNext;
    QList<NotifyCall> m_notifyCalls;
    QList<uint> m_closeCalls;
};

// Sends the click signal from a connection that does not own the service name.
void sendForeignActionInvoked(uint id, const QString& actionKey = QStringLiteral("default"));
