/*
 * Maps a reaction to and from the same four JSON keys.
 */
#include "data/messages/dto/reaction_dto.h"

ReactionDto ReactionDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    // Filled by position: name and code are both QString, so swapping them would compile without a
    // warning.
    return {r.required<QString>("emoji_name"), r.required<QString>("emoji_code"),
            r.required<ReactionType>("reaction_type"), r.required<qint64>("user_id")};
}

QJsonObject ReactionDto::toJson() const {
    return {{QStringLiteral("emoji_name"), name},
            {QStringLiteral("emoji_code"), code},
            {QStringLiteral("reaction_type"), toWire(reactionType)},
            {QStringLiteral("user_id"), userId}};
}
