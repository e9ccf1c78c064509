#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "domain/users/entities/user_status_entity.h"

// A status object; the server sends {} for a user without a status.
struct UserStatusDto {
    std::optional<QString> emojiCode;
    std::optional<QString> emojiName;
    std::optional<QString> statusText;

    static UserStatusDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    UserStatusEntity toEntity() const { return {emojiName, emojiCode, statusText}; }

    bool operator==(const UserStatusDto&) const = default;
};

// The answer of GET /users/<id>/status.
struct UserStatusResponseDto : ResponseDto {
    UserStatusDto status;

    static UserStatusResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const UserStatusResponseDto&) const = default;
};
