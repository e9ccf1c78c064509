/*
 * Converts a reaction to and from JSON; fromJson reads back the keys that toJson writes.
 */
#include "domain/messages/entities/reaction_entity.h"

QJsonObject ReactionEntity::toJson() const {
    return {{QStringLiteral("emoji_name"), name},
            {QStringLiteral("emoji_code"), code},
            {QStringLiteral("reaction_type"), toWire(reactionType)},
            {QStringLiteral("user_id"), userId}};
}

ReactionEntity ReactionEntity::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    ReactionEntity reaction;
    reaction.name = r.required<QString>("emoji_name");
    reaction.code = r.required<QString>("emoji_code");
    r.with("reaction_type", [&](const JsonValue& type) {
        std::string_view wire;
        // A type that is not a string leaves the default, unicode, in place; a string outside the
        // table ends there too through value_or.
        if (type.element().get_string().get(wire) != simdjson::SUCCESS) return;
        reaction.reactionType = fromWire<ReactionType>(wire).value_or(ReactionType::unicode);
    });
    // The camel case key is tried only when user_id yields nothing.
    auto userId = r.optional<qint64>("user_id");
    if (!userId) userId = r.optional<qint64>("userId");
    reaction.userId = userId.value_or(-1);
    return reaction;
}
