/*
 * Shows desktop notifications over D-Bus and routes their taps back to the program. A reply to
 * Notify yields the id under which the payload is kept, and a second map leads from a message to
 * its id, so that reading or deleting a message can withdraw its notification. Ids mean something
 * only to the service instance that gave them out, so both maps are emptied whenever the owner of
 * the service name changes, and signals from other senders are dropped. A cancel that comes before
 * the reply is remembered and carried out once the id is known.
 */
#include "services/notifications/desktop_notification_client.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <QCoroDBus>

Q_LOGGING_CATEGORY(lcNotifications, "corvalund.notifications", QtWarningMsg)

namespace {
// The service's bus name doubles as its interface name.
const QString kInterface = QString::fromLatin1(DesktopNotificationClient::serviceName);

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(
        QString::fromLatin1(DesktopNotificationClient::serviceName),
        QString::fromLatin1(DesktopNotificationClient::objectPath), kInterface, method);
}
}  // namespace

DesktopNotificationClient::DesktopNotificationClient(QDBusConnection connection, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)) {
    // Signals are matched by interface and member only: the sender is checked against the
    // service's current owner here, since other programs on the bus may send the same names.
    const QString path = QString::fromLatin1(objectPath);
    m_connection.connect(QString(), path, kInterface, QStringLiteral("ActionInvoked"), this,
                         SLOT(onActionInvoked(uint, QString, QDBusMessage)));
    m_connection.connect(QString(), path, kInterface, QStringLiteral("NotificationClosed"), this,
                         SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
    m_watcher = new QDBusServiceWatcher(kInterface, m_connection,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &DesktopNotificationClient::onServiceOwnerChanged);
}

DesktopNotificationClient::~DesktopNotificationClient() = default;

// Settings are read at each use: a new tap handler also serves notifications already on screen,
// while name and icon apply from the next show().
void DesktopNotificationClient::initialize(Settings settings) {
    m_settings = std::move(settings);
}

QCoro::Task<quint32> DesktopNotificationClient::show(DesktopNotification notification) {
    QDBusMessage message = call(QStringLiteral("Notify"));
    QStringList actions;
    // The protocol takes actions as a flat list of key and label pairs.
    actions << QString::fromLatin1(defaultActionKey) << m_settings.defaultActionName;
    const QString icon = m_settings.defaultIconPath.isEmpty()
                             ? QString()
                             : QUrl::fromLocalFile(m_settings.defaultIconPath).toString();
    // The 0 is the id to replace: none, so each call makes a new notification.
    message << m_settings.applicationName << quint32(0) << icon << notification.summary
            << notification.body << actions << notification.hints
            << qint32(notification.expireTimeoutMs);
    const std::optional<qint64> messageId = notification.messageId;
    // Marked before the call goes out, so that cancelForMessage() can tell a message awaiting its
    // id from an unknown one.
    if (messageId) m_pendingMessages.insert(*messageId);
    QPointer<DesktopNotificationClient> self(this);
    QDBusPendingCall pending = m_connection.asyncCall(message);
    const QDBusMessage reply = co_await pending;
    // The client may be destroyed during the wait; no member may be touched before this check.
    if (!self) throw NotificationServiceError("the notification client was destroyed");
    // Both marks are cleared ahead of the error check, so a refused call leaves none behind.
    const bool withdrawn = messageId && m_withdrawnWhilePending.remove(*messageId);
    if (messageId) m_pendingMessages.remove(*messageId);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        throw NotificationServiceError(QStringLiteral("the notification service refused: %1 %2")
                                           .arg(reply.errorName(), reply.errorMessage())
                                           .toStdString());
    const quint32 id = reply.arguments().constFirst().toUInt();
    // Must precede the inserts below, since a change of owner empties the maps. The watcher
    // reports changes only, so a service that was already running is learned from its reply.
    adoptOwner(reply.service());
    // Cancelled during the wait: closed at once and never recorded, though the caller still gets
    // the id.
    if (withdrawn) {
        close(id);
        co_return id;
    }
    Shown shown;
    shown.payload = std::move(notification.payload);
    shown.messageId = messageId;
    m_shown.insert(id, std::move(shown));
    if (messageId) m_byMessage.insert(*messageId, id);
    co_return id;
}

void DesktopNotificationClient::cancelForMessage(qint64 messageId) {
    const auto found = m_byMessage.constFind(messageId);
    if (found == m_byMessage.cend()) {
        if (m_pendingMessages.contains(messageId)) m_withdrawnWhilePending.insert(messageId);
        return;
    }
    // Copied out first, because forget() erases the entry `found` points to.
    const quint32 id = *found;
    forget(id);
    close(id);
}

void DesktopNotificationClient::close(quint32 id) {
    QDBusMessage message = call(QStringLiteral("CloseNotification"));
    message << id;
    m_connection.asyncCall(message);
}

void DesktopNotificationClient::onActionInvoked(uint id, const QString& actionKey,
                                                const QDBusMessage& message) {
    // The empty check keeps a message without a sender from matching while no owner is known.
    if (message.service() != m_owner || m_owner.isEmpty()) return;
    const auto found = m_shown.constFind(id);
    if (found == m_shown.cend()) return;
    const NotificationResponse response{id, actionKey, found->payload};
    // The entry stays after a tap; a close signal, a cancel or a change of owner removes it.
    if (m_settings.onTap) m_settings.onTap(response);
}

void DesktopNotificationClient::onNotificationClosed(uint id, uint /*reason*/,
                                                     const QDBusMessage& message) {
    if (message.service() != m_owner || m_owner.isEmpty()) return;
    forget(id);
}

void DesktopNotificationClient::onServiceOwnerChanged(const QString& /*service*/,
                                                      const QString& /*oldOwner*/,
                                                      const QString& newOwner) {
    // A new service instance knows nothing of the old one's notifications.
    forgetAll();
    // Empty when the service left the bus, which mutes both signal handlers until an owner is
    // known again.
    m_owner = newOwner;
}

void DesktopNotificationClient::adoptOwner(const QString& owner) {
    if (owner == m_owner) return;
    forgetAll();
    m_owner = owner;
}

void DesktopNotificationClient::forget(quint32 id) {
    const auto found = m_shown.constFind(id);
    if (found == m_shown.cend()) return;
    if (found->messageId) {
        const auto byMessage = m_byMessage.constFind(*found->messageId);
        // The message may point to a newer notification by now: if message 7 was shown as 3 and
        // then as 4, closing 3 must leave 7 leading to 4.
        if (byMessage != m_byMessage.cend() && *byMessage == id) m_byMessage.erase(byMessage);
    }
    m_shown.erase(found);
}

void DesktopNotificationClient::forgetAll() {
    m_shown.clear();
    m_byMessage.clear();
}
