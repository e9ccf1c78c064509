/*
 * Reads and writes a user's status and the answer that wraps it. All three parts of a status are
 * optional, and a record with none of them is written as {}.
 */
#include "data/users/dto/user_status_dto.h"

UserStatusDto UserStatusDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // Filled by position in declaration order, emoji code before emoji name; toEntity passes those
    // two the other way round.
    return {r.optional<QString>("emoji_code"), r.optional<QString>("emoji_name"),
            r.optional<QString>("status_text")};
}

QJsonObject UserStatusDto::toJson() const {
    QJsonObject json;
    if (emojiCode) json.insert(QStringLiteral("emoji_code"), *emojiCode);
    if (emojiName) json.insert(QStringLiteral("emoji_name"), *emojiName);
    if (statusText) json.insert(QStringLiteral("status_text"), *statusText);
    return json;
}

UserStatusResponseDto UserStatusResponseDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    UserStatusResponseDto dto;
    dto.status = r.required<UserStatusDto>("status");
    dto.msg = r.required<QString>("msg");
    dto.result = r.required<QString>("result");
    return dto;
}

QJsonObject UserStatusResponseDto::toJson() const {
    return {{QStringLiteral("status"), status.toJson()},
            {QStringLiteral("msg"), msg},
            {QStringLiteral("result"), result}};
}
