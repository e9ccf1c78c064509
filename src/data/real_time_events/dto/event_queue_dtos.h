#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include "core/enums/event_types.h"
#include "core/utils/json_reader.h"
#include "data/channels/dto/user_topic_dto.h"
#include "data/common/dto/response_dto.h"
#include "data/real_time_events/dto/event_dto.h"
#include "domain/real_time_events/entities/event_queue_entities.h"

struct RegisterQueueRequestBodyDto {
    QList<EventTypes> eventTypes;
    QList<EventTypes> fetchEventTypes;

    // {"event_types": [...], "fetch_event_types": [...]}, each a list of wire names.
    QJsonObject toJson() const;
    static RegisterQueueRequestBodyDto fromEntity(const RegisterQueueRequestBodyEntity& entity) {
        return {entity.eventTypes, entity.fetchEventTypes};
    }
};

// Answer of POST /register; of the organization's state only what the client keeps.
struct RegisterQueueResponseDto : ResponseDto {
    QString queueId;
    qint64 lastEventId = -1;
    std::optional<QString> realmJitsiServerUrl;
    std::optional<qint64> maxStreamNameLength;
    std::optional<qint64> maxStreamDescriptionLength;
    std::optional<QList<UserTopicDto>> userTopics;
    std::optional<qint64> eventQueueLongpollTimeoutSeconds;
    std::optional<QString> serverEmojiDataUrl;

    static RegisterQueueResponseDto fromJson(const JsonValue& value);
    RegisterQueueEntity toEntity() const;
};

struct GetEventsByQueueIdBodyDto {
    QString queueId;
    qint64 lastEventId = -1;
    bool dontBlock = false;

    static GetEventsByQueueIdBodyDto fromEntity(const EventsByQueueIdRequestBodyEntity& entity) {
        return {entity.queueId, entity.lastEventId, entity.dontBlock};
    }
};

// Answer of GET /events. The answer itself is read strictly; its events one by one: an event
// that cannot be read is logged and kept as an unsupported record with its id, so one strange
// event neither stalls the queue nor takes its neighbours down with it. An element without a
// readable id is dropped.
struct EventByQueueIdResponseDto : ResponseDto {
    QList<AnyEventDto> events;
    std::optional<QString> queueId;

    static EventByQueueIdResponseDto fromJson(const JsonValue& value);
    EventsByQueueIdResponseEntity toEntity() &&;
};
