/*
 * Converts a recipient to and from JSON, accepting more spellings of the id than it writes.
 */
#include "domain/messages/entities/recipient_entity.h"

QJsonObject RecipientEntity::toJson() const {
    return {{QStringLiteral("email"), email},
            {QStringLiteral("userId"), userId},
            {QStringLiteral("full_name"), fullName}};
}

RecipientEntity RecipientEntity::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // The first key that yields a number wins; userId, tried last, is the one toJson writes.
    std::optional<qint64> userId = r.optional<qint64>("id");
    if (!userId) userId = r.optional<qint64>("user_id");
    if (!userId) userId = r.optional<qint64>("userId");
    return {userId.value_or(-1), r.optionalOr<QString>("email", {}),
            r.optionalOr<QString>("full_name", {})};
}
