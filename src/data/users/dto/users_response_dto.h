#pragma once

#include <QJsonObject>
#include <QList>

#include "core/utils/json_reader.h"
#include "data/common/dto/response_dto.h"
#include "data/users/dto/user_dto.h"

// The answer of GET /users: the members in the server's order.
struct UsersResponseDto : ResponseDto {
    QList<UserDto> members;

    static UsersResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const UsersResponseDto&) const = default;
};

// The answer of GET /users/<id>.
struct UserByIdResponseDto : ResponseDto {
    UserDto user;

    static UserByIdResponseDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const UserByIdResponseDto&) const = default;
};
