/*
 * Parses and writes three presence answers: one user's presence, the presences of many users, and
 * the reply to a presence update. Each type follows the same path: fromJson reads msg and result
 * along with the payload, toJson rebuilds the object, and toEntity keeps msg and the payload but
 * drops result. The answer for many users needs readPresences, because a JsonReader is asked for
 * keys by name and there the keys are themselves data.
 */
#include "data/users/dto/presence_response_dto.h"

namespace {
// The keys of `presences` are e-mail addresses, not known in advance.
QMap<QString, PresenceDto> readPresences(const JsonValue& value) {
    simdjson::dom::object object;
    // Anything but an object, such as an array, is reported here, before the loop could use an
    // object that was not filled.
    if (value.element().get_object().get(object) != simdjson::SUCCESS)
        value.fail(QStringLiteral("object"));
    QMap<QString, PresenceDto> presences;
    for (const auto field : object) {
        const JsonValue entry(field.value, &value, field.key);
        // insert replaces the value of an existing key, so if an address occurs twice the later
        // entry stands. The key is a view with its own length, which is passed on instead of
        // relying on a terminator.
        presences.insert(
            QString::fromUtf8(field.key.data(), static_cast<qsizetype>(field.key.size())),
            entry.as<PresenceDto>());
    }
    return presences;
}
}  // namespace

UserPresenceResponseDto UserPresenceResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    UserPresenceResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.presence = r.required<PresenceDto>("presence");
    return dto;
}

QJsonObject UserPresenceResponseDto::toJson() const {
    return {{QStringLiteral("msg"), msg},
            {QStringLiteral("result"), result},
            {QStringLiteral("presence"), presence.toJson()}};
}

UserPresenceResponseEntity UserPresenceResponseDto::toEntity() const {
    UserPresenceResponseEntity entity;
    entity.msg = msg;
    entity.presence = presence.toEntity();
    return entity;
}

PresencesResponseDto PresencesResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    PresencesResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.serverTimestamp = r.required<double>("server_timestamp");
    // Fetched as a raw JsonValue first, so required deals with a missing key and readPresences
    // with a value of the wrong type.
    dto.presences = readPresences(r.required<JsonValue>("presences"));
    return dto;
}

QJsonObject PresencesResponseDto::toJson() const {
    QJsonObject presenceObjects;
    for (auto it = presences.cbegin(); it != presences.cend(); ++it)
        presenceObjects.insert(it.key(), it.value().toJson());
    return {{QStringLiteral("msg"), msg},
            {QStringLiteral("result"), result},
            {QStringLiteral("server_timestamp"), serverTimestamp},
            {QStringLiteral("presences"), presenceObjects}};
}

// The server timestamp stays behind in the record; the entity gets msg and the presences under the
// same addresses.
PresencesResponseEntity PresencesResponseDto::toEntity() const {
    PresencesResponseEntity entity;
    entity.msg = msg;
    entity.presences.reserve(presences.size());
    for (auto it = presences.cbegin(); it != presences.cend(); ++it)
        entity.presences.insert(it.key(), it.value().toEntity());
    return entity;
}

UpdatePresenceResponseDto UpdatePresenceResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    UpdatePresenceResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    // May be missing, and the absence is carried through to the entity instead of turning into 0.
    dto.presenceLastUpdateId = r.optional<qint64>("presence_last_update_id");
    return dto;
}

QJsonObject UpdatePresenceResponseDto::toJson() const {
    QJsonObject json{{QStringLiteral("msg"), msg}, {QStringLiteral("result"), result}};
    if (presenceLastUpdateId)
        json.insert(QStringLiteral("presence_last_update_id"), *presenceLastUpdateId);
    return json;
}

UpdatePresenceResponseEntity UpdatePresenceResponseDto::toEntity() const {
    UpdatePresenceResponseEntity entity;
    entity.msg = msg;
    entity.presenceLastUpdateId = presenceLastUpdateId;
    return entity;
}
