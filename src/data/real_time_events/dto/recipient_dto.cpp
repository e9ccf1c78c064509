#include "data/real_time_events/dto/recipient_dto.h"

RecipientDto RecipientDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    RecipientDto dto;
    std::optional<qint64> userId = r.optional<qint64>("id");
    if (!userId) userId = r.optional<qint64>("user_id");
    // toJson writes userId: without it a message event written and read back would lose its
    // people's ids.
    if (!userId) userId = r.optional<qint64>("userId");
    dto.userId = userId.value_or(-1);
    dto.email = r.required<QString>("email");
    dto.fullName = r.optional<QString>("full_name");
    return dto;
}

QJsonObject RecipientDto::toJson() const {
    return {{QStringLiteral("email"), email},
            {QStringLiteral("userId"), userId},
            {QStringLiteral("full_name"), fullName ? QJsonValue(*fullName) : QJsonValue()}};
}
