#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/enums/event_types.h"
#include "domain/channels/entities/user_topic_entity.h"
#include "domain/real_time_events/entities/event_entity.h"

// A queue registration: the kinds of events the queue delivers, and the kinds of state the
// answer carries.
struct RegisterQueueRequestBodyEntity {
    QList<EventTypes> eventTypes;
    QList<EventTypes> fetchEventTypes;
};

// A registered queue and the state of the organization read with it.
struct RegisterQueueEntity {
    QString queueId;
    qint64 lastEventId = -1;
    // The organization's meeting address.
    std::optional<QString> realmJitsiServerUrl;
    std::optional<qint64> maxStreamNameLength;
    std::optional<qint64> maxStreamDescriptionLength;
    std::optional<QList<UserTopicEntity>> userTopics;
    // How long the server may hold a long poll before it answers with a heartbeat.
    std::optional<qint64> eventQueueLongpollTimeoutSeconds;
    // Where the server's table of emoji names is, absolute or relative to the server.
    std::optional<QString> serverEmojiDataUrl;
};

// One poll of a queue: the events after lastEventId, at once (dontBlock) or when they come.
struct EventsByQueueIdRequestBodyEntity {
    QString queueId;
    qint64 lastEventId = -1;
    bool dontBlock = false;
};

struct EventsByQueueIdResponseEntity {
    QString result;
    // In the server's order; heartbeats and events the client does not read are unsupported
    // records that keep their ids.
    QList<AnyEventEntity> events;
    std::optional<QString> queueId;
};
