#pragma once

#include <QIdentityProxyModel>
#include <QTimer>

#include <QtQml/qqmlregistration.h>

#include "features/message_list/message_ui_order.h"

// The rows of a message list as the view draws them: the messages of a source model (newest at
// row 0, with the roles messageId, senderId, timestamp, subject, content and isUnread) plus what a
// row needs to know of its neighbours, worked out here and never by a delegate looking at
// another: its place in its sender's run, whether a new day follows it, and what stands in the
// gap above it (the unread marker, a topic separator, a day label). A change of one message
// reaches its neighbours as dataChanged of these roles only.
class MessageListModel : public QIdentityProxyModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QAbstractItemModel* messages READ sourceModel WRITE setMessages NOTIFY messagesChanged)
    // Whose messages are "own": never counted for the first unread boundary.
    Q_PROPERTY(double myUserId READ myUserId WRITE setMyUserId NOTIFY myUserIdChanged)
    // The unread marker stands above this message (when an older message is loaded); -1: none.
    Q_PROPERTY(double unreadMarkerId READ unreadMarkerId WRITE setUnreadMarkerId NOTIFY
                   unreadMarkerIdChanged)
    // The loaded messages not read yet, whoever sent them.
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged)
    // The organization's meeting address: a message whose first link lies on it is a call.
    Q_PROPERTY(QString meetingAddress READ meetingAddress WRITE setMeetingAddress NOTIFY
                   meetingAddressChanged)

public:
    enum Role {
        OrderRole = Qt::UserRole + 500,  // MessageUIOrder::Value
        IsLastOfDayRole,
        IsMyMessageRole,
        // "call" or "message": the delegate kind.
        KindRole,
        TimeTextRole,  // "HH:mm", local time
        // The label of the message's own day ("Today", "Yesterday" or the long date).
        DayTextRole,
        // What the gap above the message holds; the oldest loaded message has no gap.
        ShowUnreadMarkerRole,
        ShowTopicSeparatorRole,
        ShowDayLabelRole,
    };

    explicit MessageListModel(QObject* parent = nullptr);

    void setMessages(QAbstractItemModel* messages);
    double myUserId() const { return double(m_myUserId); }
    void setMyUserId(double id);
    double unreadMarkerId() const { return double(m_unreadMarkerId); }
    void setUnreadMarkerId(double id);
    int unreadCount() const { return m_unreadCount; }
    QString meetingAddress() const { return m_meetingAddress; }
    void setMeetingAddress(const QString& address);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of the message, or -1.
    Q_INVOKABLE int rowOf(double messageId) const;
    // The row where unread reading starts: walking from the oldest loaded message toward the
    // newest, the first unread message of another sender whose older neighbour is absent, own
    // or read. -1 when none qualifies.
    Q_INVOKABLE int firstUnreadBoundaryRow() const;
    Q_INVOKABLE bool isUnreadAt(int row) const;
    Q_INVOKABLE double idAt(int row) const;
    Q_INVOKABLE QString dayTextAt(int row) const;

    // The day label of a local date: "Today", "Yesterday" or the long date in the app's language.
    static QString dayLabel(const QDate& day, const QDate& today);
    // year * 10000 + month * 100 + day of the local date of a timestamp.
    static int dayNumber(qint64 seconds);
    static MessageUIOrder::Value orderOf(int row, int count, qint64 sender,
                                         std::optional<qint64> olderSender,
                                         std::optional<qint64> newerSender);

Q_SIGNALS:
    void messagesChanged();
    void myUserIdChanged();
    void unreadMarkerIdChanged();
    void unreadCountChanged();
    void meetingAddressChanged();

private:
    struct SourceRoles {
        int id = -1, sender = -1, timestamp = -1, subject = -1, content = -1, unread = -1;
    };

    QVariant sourceValue(int row, int role) const;
    qint64 senderAt(int row) const;
    qint64 timestampAt(int row) const;
    QString subjectAt(int row) const;
    // Tells the view the neighbour roles of rows first..last changed (clamped to the rows held).
    void neighboursChanged(int first, int last);
    void recountUnread();
    void scheduleMidnight();

    SourceRoles m_roles;
    qint64 m_myUserId = -1;
    qint64 m_unreadMarkerId = -1;
    int m_unreadCount = 0;
    QString m_meetingAddress;
    QList<QMetaObject::Connection> m_connections;
    // "Today" becomes "Yesterday" at midnight.
    QTimer m_midnight;
};
