/*
 * Reads and writes the answers that carry user objects, one with a list and one with a single
 * user. Both take msg and result themselves and leave the user's own keys to UserDto.
 */
#include "data/users/dto/users_response_dto.h"

#include <QJsonArray>

UsersResponseDto UsersResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    UsersResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.members = r.required<QList<UserDto>>("members");
    return dto;
}

QJsonObject UsersResponseDto::toJson() const {
    QJsonArray array;
    // Appending in list order keeps the members in the sequence they have in the record; an empty
    // list is written as [].
    for (const auto& member : members) array.append(member.toJson());
    return {{QStringLiteral("msg"), msg},
            {QStringLiteral("result"), result},
            {QStringLiteral("members"), array}};
}

UserByIdResponseDto UserByIdResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    UserByIdResponseDto dto;
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    dto.user = r.required<UserDto>("user");
    return dto;
}

QJsonObject UserByIdResponseDto::toJson() const {
    return {{QStringLiteral("msg"), msg},
            {QStringLiteral("result"), result},
            {QStringLiteral("user"), user.toJson()}};
}
