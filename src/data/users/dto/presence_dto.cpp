/*
 * Maps a user's presence object between JSON, the transfer structs and the domain entities.
 * PresenceDto delegates its two entries to PresenceDetailDto, and either may be missing on its
 * own, in which case it is skipped on output as well.
 */
#include "data/users/dto/presence_dto.h"

PresenceDetailDto PresenceDetailDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    PresenceDetailDto dto;
    dto.status = r.required<PresenceStatus>("status");
    dto.timestamp = r.required<qint64>("timestamp");
    dto.pushable = r.optional<bool>("pushable");
    return dto;
}

QJsonObject PresenceDetailDto::toJson() const {
    QJsonObject json{{QStringLiteral("status"), toWireJson(status)},
                     {QStringLiteral("timestamp"), timestamp}};
    if (pushable) json.insert(QStringLiteral("pushable"), *pushable);
    return json;
}

PresenceDto PresenceDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // Looks up just these two keys, so entries under other names are dropped and do not come back
    // from toJson.
    return {r.optional<PresenceDetailDto>("aggregated"), r.optional<PresenceDetailDto>("website")};
}

QJsonObject PresenceDto::toJson() const {
    QJsonObject json;
    if (aggregated) json.insert(QStringLiteral("aggregated"), aggregated->toJson());
    if (website) json.insert(QStringLiteral("website"), website->toJson());
    return json;
}

PresenceEntity PresenceDto::toEntity() const {
    PresenceEntity entity;
    if (aggregated) entity.aggregated = aggregated->toEntity();
    if (website) entity.website = website->toEntity();
    return entity;
}
