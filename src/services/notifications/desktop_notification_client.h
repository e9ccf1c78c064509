#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <stdexcept>

class QDBusMessage;
class QDBusServiceWatcher;

// The notification service refused or did not answer a request.
class NotificationServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One notification to put on the screen.
struct DesktopNotification {
    QString summary;
    QString body;
    QVariantMap hints;         // "category" and the like
    int expireTimeoutMs = -1;  // -1: the service decides
    // Handed back on a click; the service never sees it.
    QString payload;
    // The message shown, so that it can be withdrawn by message id.
    std::optional<qint64> messageId;
};

// What a click hands to the tap callback.
struct NotificationResponse {
    quint32 notificationId = 0;
    QString actionKey;
    QString payload;
};

// The desktop's notification service, reached over the session bus. The service assigns ids
// and keeps no payload, so payloads stay in this process keyed by those ids. One client serves
// the whole process: clicks go to the one callback given to initialize().
class DesktopNotificationClient : public QObject {
    Q_OBJECT

public:
    static constexpr auto serviceName = "org.freedesktop.Notifications";
    static constexpr auto objectPath = "/org/freedesktop/Notifications";
    // The action a click on the notification's body triggers.
    static constexpr auto defaultActionKey = "default";

    struct Settings {
        QString applicationName;
        QString defaultActionName;
        // An absolute file path; "" for none.
        QString defaultIconPath;
        std::function<void(const NotificationResponse&)> onTap;
    };

    explicit DesktopNotificationClient(QDBusConnection connection = QDBusConnection::sessionBus(),
                                       QObject* parent = nullptr);
    ~DesktopNotificationClient() override;

    // Replaces the settings and the tap callback.
    void initialize(Settings settings);

    // Returns the id the service gave once it accepted the notification; throws
    // NotificationServiceError when it refused or is missing.
    QCoro::Task<quint32> show(DesktopNotification notification);
    // Asks the service to close the notification shown for the message, without waiting for the
    // answer; a message with no notification is ignored.
    void cancelForMessage(qint64 messageId);

    // How many shown notifications are remembered (for tests and the logs).
    qsizetype trackedCount() const { return m_shown.size(); }

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& actionKey, const QDBusMessage& message);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage& message);
    void onServiceOwnerChanged(const QString& service, const QString& oldOwner,
                               const QString& newOwner);

private:
    struct Shown {
        QString payload;
        std::optional<qint64> messageId;
    };

    void close(quint32 id);
    void forget(quint32 id);
    void forgetAll();
    void adoptOwner(const QString& owner);

    QDBusConnection m_connection;
    QDBusServiceWatcher* m_watcher = nullptr;
    Settings m_settings;
    // The unique bus name that answered our last request; signals from any other are ignored.
    QString m_owner;
    QHash<quint32, Shown> m_shown;
    QHash<qint64, quint32> m_byMessage;
    // Messages whose notification is on its way to the service, and those of them withdrawn
    // meanwhile: a read mark may overtake the service's answer.
    QSet<qint64> m_pendingMessages;
    QSet<qint64> m_withdrawnWhilePending;
};
