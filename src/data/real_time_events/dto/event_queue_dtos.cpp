/*
 * Builds the JSON of a queue registration and decodes the two answers, registration and poll,
 * first into records and then into domain entities. Registration is read as one unit, so a missing
 * required key fails it whole. A poll answer is split: its outer keys are read strictly, while the
 * elements of `events` go one by one through readEvent, which turns a failure into an unsupported
 * record or a gap.
 */
#include "data/real_time_events/dto/event_queue_dtos.h"

#include <QJsonArray>

#include <stdexcept>

#include "data/real_time_events/real_time_logging.h"

namespace {
// An empty list gives an empty array, so the key is still sent.
QJsonArray wireNames(const QList<EventTypes>& types) {
    QJsonArray names;
    for (EventTypes type : types) names.append(toWire(type));
    return names;
}

// Reads one element of `events`; an event that fails its reader becomes an unsupported record
// with its id, or nothing when even the id cannot be read.
std::optional<AnyEventDto> readEvent(const JsonValue& element) {
    // The catch takes std::exception because a bad subscription value throws
    // std::invalid_argument, not JsonFormatError.
    try {
        return parseEventDto(element);
    } catch (const std::exception& failure) {
        std::optional<qint64> id;
        QString type = QStringLiteral("(none)");
        // An exception thrown from here on would leave readEvent and fail the whole answer, so the
        // kinds are tested before anything is converted. An element that is not an object keeps an
        // empty id and is dropped below.
        if (element.isObject()) {
            const JsonReader r(element);
            r.with("id", [&](const JsonValue& value) {
                if (value.isNumber()) id = json_detail::toInteger(value);
            });
            r.with("type", [&](const JsonValue& value) {
                if (value.isString()) type = value.as<QString>();
            });
        }
        qCInfo(lcRealTime).noquote() << "Unsupported event" << type << "id"
                                     << (id ? QString::number(*id) : QStringLiteral("(none)"))
                                     << "skipped:" << failure.what();
        if (!id) return std::nullopt;
        // `type` keeps its default, EventType::unsupported: a broken event with id 7 comes back as
        // an unsupported record with id 7.
        UnsupportedEventDto unsupported;
        unsupported.id = *id;
        return unsupported;
    }
}
}  // namespace

QJsonObject RegisterQueueRequestBodyDto::toJson() const {
    return {{QStringLiteral("event_types"), wireNames(eventTypes)},
            {QStringLiteral("fetch_event_types"), wireNames(fetchEventTypes)}};
}

RegisterQueueResponseDto RegisterQueueResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    RegisterQueueResponseDto dto;
    dto.queueId = r.required<QString>("queue_id");
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.lastEventId = r.required<qint64>("last_event_id");
    dto.realmJitsiServerUrl = r.optional<QString>("realm_jitsi_server_url");
    dto.maxStreamNameLength = r.optional<qint64>("max_stream_name_length");
    dto.maxStreamDescriptionLength = r.optional<qint64>("max_stream_description_length");
    dto.userTopics = r.optional<QList<UserTopicDto>>("user_topics");
    dto.eventQueueLongpollTimeoutSeconds =
        r.optional<qint64>("event_queue_longpoll_timeout_seconds");
    dto.serverEmojiDataUrl = r.optional<QString>("server_emoji_data_url");
    return dto;
}

// Copies the record and leaves out `result` and `msg`, which the entity does not receive here.
RegisterQueueEntity RegisterQueueResponseDto::toEntity() const {
    RegisterQueueEntity entity;
    entity.queueId = queueId;
    entity.lastEventId = lastEventId;
    entity.realmJitsiServerUrl = realmJitsiServerUrl;
    entity.maxStreamNameLength = maxStreamNameLength;
    entity.maxStreamDescriptionLength = maxStreamDescriptionLength;
    if (userTopics) {
        // Engaged before filling, so an empty list from the server stays distinct from an absent
        // one.
        entity.userTopics.emplace();
        entity.userTopics->reserve(userTopics->size());
        for (const UserTopicDto& topic : *userTopics) entity.userTopics->append(topic.toEntity());
    }
    entity.eventQueueLongpollTimeoutSeconds = eventQueueLongpollTimeoutSeconds;
    entity.serverEmojiDataUrl = serverEmojiDataUrl;
    return entity;
}

EventByQueueIdResponseDto EventByQueueIdResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    EventByQueueIdResponseDto dto;
    dto.result = r.required<QString>("result");
    dto.msg = r.required<QString>("msg");
    dto.queueId = r.optional<QString>("queue_id");
    r.with("events", [&](const JsonValue& events) {
        // A null `events` counts as no events; another non-array value is an error.
        if (events.isNull()) return;
        simdjson::dom::array items;
        if (events.element().get_array().get(items) != simdjson::SUCCESS)
            events.fail(QStringLiteral("array"));
        // An upper bound, since dropped elements are not appended.
        dto.events.reserve(static_cast<qsizetype>(items.size()));
        qsizetype index = 0;
        for (simdjson::dom::element item : items) {
            // The index advances for dropped elements too: if the second of three is dropped, the
            // third is still read with index 2.
            if (auto event = readEvent(JsonValue(item, &events, {}, index++)))
                dto.events.append(std::move(*event));
        }
    });
    return dto;
}

// Callable on an rvalue only, because the events are moved out and the record is used up.
EventsByQueueIdResponseEntity EventByQueueIdResponseDto::toEntity() && {
    EventsByQueueIdResponseEntity entity;
    entity.result = std::move(result);
    entity.queueId = std::move(queueId);
    entity.events.reserve(events.size());
    // The `::` is needed: inside this member the plain name would find the member toEntity and
    // hide the free function.
    for (AnyEventDto& event : events) entity.events.append(::toEntity(std::move(event)));
    return entity;
}
