#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantList>

// What the right-hand pane of wide windows shows, as its views read it. Ids are -1 and texts
// empty where the shown screen has none. Equal values show the same: the view state announces
// a new pane only when it differs.
struct MessengerPane {
    Q_GADGET
    QML_VALUE_TYPE(messengerPane)
    // "Reactions", "Drafts", "Mentions", "Starred", "Chat", "ChannelChat"; "" for none.
    Q_PROPERTY(QString screen MEMBER screen)
    // A new key replaces the pane's view; the same key keeps it.
    Q_PROPERTY(QString key MEMBER key)
    // A conversation (a new one, a chat or a channel) rather than a section.
    Q_PROPERTY(bool conversation MEMBER conversation)
    Q_PROPERTY(qint64 chatId MEMBER chatId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QVariantList userIds READ userIdList)
    Q_PROPERTY(qint64 channelId MEMBER channelId)
    Q_PROPERTY(QString topicName MEMBER topicName)
    // The first unread message of the chat (or of its selected topic) to open at.
    Q_PROPERTY(qint64 messageId MEMBER messageId)
    Q_PROPERTY(qint64 focusedMessageId MEMBER focusedMessageId)
    // The oldest unread message of the chat (or of its selected topic): the unread marker
    // stands above it.
    Q_PROPERTY(qint64 unreadMarkerId MEMBER unreadMarkerId)

public:
    QString screen;
    QString key;
    bool conversation = false;
    qint64 chatId = -1;
    QString title;
    // The new conversation's users, else the chat's members in their order.
    QList<qint64> userIds;
    qint64 channelId = -1;
    QString topicName;
    qint64 messageId = -1;
    qint64 focusedMessageId = -1;
    qint64 unreadMarkerId = -1;

    QVariantList userIdList() const {
        QVariantList ids;
        ids.reserve(userIds.size());
        for (qint64 id : userIds) ids.append(id);
        return ids;
    }

    bool operator==(const MessengerPane&) const = default;
};

Q_DECLARE_METATYPE(MessengerPane)
