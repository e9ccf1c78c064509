/*
 * Reads the member list answer from JSON, writes it back and reduces it to the domain entity. All
 * three fields are read as required, and writing puts the same three back.
 */
#include "data/channels/dto/channel_members_response_dto.h"

#include <QJsonArray>

ChannelMembersResponseDto ChannelMembersResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    ChannelMembersResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.subscribers = r.required<QList<qint64>>("subscribers");
    return dto;
}

QJsonObject ChannelMembersResponseDto::toJson() const {
    QJsonArray ids;
    for (qint64 id : subscribers) ids.append(id);
    return {{QStringLiteral("msg"), msg},
            {QStringLiteral("result"), result},
            {QStringLiteral("subscribers"), ids}};
}

// The result text is left out; the entity receives the message and the ids.
ChannelMembersResponseEntity ChannelMembersResponseDto::toEntity() const {
    ChannelMembersResponseEntity entity;
    entity.msg = msg;
    entity.subscribers = subscribers;
    return entity;
}
