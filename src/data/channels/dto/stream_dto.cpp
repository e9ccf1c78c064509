/*
 * Maps a stream, and the answer that wraps a single one, between JSON, records and entities. The
 * wrapper leaves its nested stream to that type's own conversions.
 */
#include "data/channels/dto/stream_dto.h"

StreamDto StreamDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // A missing subscriber_count is accepted, whereas the id and the name are required.
    return {r.required<qint64>("stream_id"), r.required<QString>("name"),
            r.optional<qint64>("subscriber_count")};
}

QJsonObject StreamDto::toJson() const {
    QJsonObject json{{QStringLiteral("stream_id"), streamId}, {QStringLiteral("name"), name}};
    // An unknown count is omitted rather than written as 0, so it stays distinct from a stream
    // without subscribers.
    if (subscriberCount) json.insert(QStringLiteral("subscriber_count"), *subscriberCount);
    return json;
}

ChannelByIdResponseDto ChannelByIdResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    ChannelByIdResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.stream = r.required<StreamDto>("stream");
    return dto;
}

QJsonObject ChannelByIdResponseDto::toJson() const {
    return {{QStringLiteral("msg"), msg},
            {QStringLiteral("result"), result},
            {QStringLiteral("stream"), stream.toJson()}};
}

// As with the member list, the result text does not reach the entity.
ChannelByIdResponseEntity ChannelByIdResponseDto::toEntity() const {
    ChannelByIdResponseEntity entity;
    entity.msg = msg;
    entity.stream = stream.toEntity();
    return entity;
}
