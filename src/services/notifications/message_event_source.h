#pragma once

#include <QList>
#include <QObject>

#include "domain/channels/entities/user_topic_entity.h"
#include "domain/real_time_events/entities/event_entity.h"

// What the notification rules need of the live connections of all organizations: the events
// that raise and withdraw notifications, each tagged with its organization, and the topic
// visibility policies each connection received at its last registration. The connection hub
// provides it.
class MessageEventSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Empty when the organization has no connection.
    virtual QList<UserTopicEntity> userTopics(qint64 organizationId) const = 0;

Q_SIGNALS:
    void messageEvent(const MessageEventEntity& event);
    void messageFlagsEvent(const UpdateMessageFlagsEventEntity& event);
    void deleteMessageEvent(const DeleteMessageEventEntity& event);
};
