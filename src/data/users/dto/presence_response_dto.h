#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "data/users/dto/presence_dto.h"
#include "domain/users/entities/presence_response_entities.h"

// The answer of GET /users/<id>/presence.
struct UserPresenceResponseDto : ResponseDto {
    PresenceDto presence;

    static UserPresenceResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    UserPresenceResponseEntity toEntity() const;

    bool operator==(const UserPresenceResponseDto&) const = default;
};

// The answer of GET /realm/presence: presence objects by e-mail address.
struct PresencesResponseDto : ResponseDto {
    double serverTimestamp = 0;
    QMap<QString, PresenceDto> presences;

    static PresencesResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    PresencesResponseEntity toEntity() const;

    bool operator==(const PresencesResponseDto&) const = default;
};

// The answer of POST /users/me/presence; the presences it may also carry are not read.
struct UpdatePresenceResponseDto : ResponseDto {
    std::optional<qint64> presenceLastUpdateId;

    static UpdatePresenceResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    UpdatePresenceResponseEntity toEntity() const;

    bool operator==(const UpdatePresenceResponseDto&) const = default;
};
