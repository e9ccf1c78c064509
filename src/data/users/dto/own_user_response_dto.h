#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "data/users/dto/profile_data_dto.h"
#include "domain/users/entities/user_entity.h"

// The answer of GET /users/me: the signed-in user's keys at the top level of the answer.
struct OwnUserResponseDto : ResponseDto {
    qint64 userId = 0;
    bool isBot = false;
    QString fullName;
    QString timezone;
    QString email;
    qint64 role = 0;
    bool isActive = false;
    bool isOwner = false;
    bool isAdmin = false;
    bool isGuest = false;
    // Bots have none.
    std::optional<ProfileDataDto> profileData;
    std::optional<QString> avatarUrl;

    static OwnUserResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    // Converts as a user object does; throws JsonFormatError when a shown profile field does
    // not hold text.
    UserEntity toEntity() const;

    bool operator==(const OwnUserResponseDto&) const = default;
};
