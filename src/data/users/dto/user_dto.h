#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/utils/json_reader.h"
#include "data/users/dto/profile_data_dto.h"
#include "domain/users/entities/user_entity.h"

// A user object of the server (the members of GET /users, the user of GET /users/<id>).
struct UserDto {
    QString email;
    qint64 userId = 0;
    // Absent on some servers; only checked to be a number.
    std::optional<qint64> avatarVersion;
    bool isAdmin = false;
    bool isOwner = false;
    bool isGuest = false;
    qint64 role = 0;  // the server's number; see userRoleFromNumber
    bool isBot = false;
    QString fullName;
    QString timezone;
    bool isActive = false;
    QString dateJoined;
    std::optional<QString> avatarUrl;
    std::optional<ProfileDataDto> profileData;

    static UserDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    // Throws JsonFormatError when a shown profile field does not hold text.
    UserEntity toEntity() const;

    bool operator==(const UserDto&) const = default;
};
