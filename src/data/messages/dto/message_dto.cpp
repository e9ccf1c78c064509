/*
 * Reads one message from parsed JSON into a MessageDto, writes it back as JSON and converts it
 * into the domain's MessageEntity. Reading goes key by key through a JsonReader, with two helpers
 * for the values that need their own handling: the flags and the display recipient, which is a
 * string or an array. The entity conversion has a copying and a moving form, and the copying one
 * is built on the moving one. The moving form uses up the DTO's texts and lists, so it has to be
 * the last use of them.
 */
#include "data/messages/dto/message_dto.h"

#include <QJsonArray>

#include <array>

#include "data/real_time_events/dto/recipient_dto.h"

namespace {
// The flags the server uses, shared instead of allocated once per message of a page.
QString flagText(std::string_view wire) {
    using Known = std::pair<std::string_view, QString>;
    // Built once on first use. A returned QString shares the literal's data, so a page of 1000
    // messages flagged "read" allocates no text for that flag.
    static const std::array<Known, 9> known{{
        {"read", QStringLiteral("read")},
        {"starred", QStringLiteral("starred")},
        {"mentioned", QStringLiteral("mentioned")},
        {"wildcard_mentioned", QStringLiteral("wildcard_mentioned")},
        {"stream_wildcard_mentioned", QStringLiteral("stream_wildcard_mentioned")},
        {"topic_wildcard_mentioned", QStringLiteral("topic_wildcard_mentioned")},
        {"has_alert_word", QStringLiteral("has_alert_word")},
        {"historical", QStringLiteral("historical")},
        {"collapsed", QStringLiteral("collapsed")},
    }};
    // The match is exact and case-sensitive; nine short names make a linear scan enough.
    for (const auto& [name, text] : known) {
        if (name == wire) return text;
    }
    // A flag outside the table is kept rather than dropped, at the price of its own allocation.
    // The size is passed because a string_view need not end in a zero byte.
    return QString::fromUtf8(wire.data(), static_cast<qsizetype>(wire.size()));
}

// Tells "no flags given" from "no flags set": null leaves the result none, while [] gives an empty
// list. An element that is not a string fails the whole read instead of being skipped.
std::optional<QStringList> readFlags(const JsonReader& r) {
    std::optional<QStringList> flags;
    r.with("flags", [&](const JsonValue& value) {
        if (value.isNull()) return;
        simdjson::dom::array items;
        if (value.element().get_array().get(items) != simdjson::SUCCESS)
            value.fail(QStringLiteral("array"));
        // Creates the list before the loop, so that an empty array still yields a present, empty
        // list.
        flags.emplace();
        flags->reserve(static_cast<qsizetype>(items.size()));
        qsizetype index = 0;
        for (simdjson::dom::element item : items) {
            std::string_view wire;
            if (item.get_string().get(wire) != simdjson::SUCCESS)
                JsonValue(item, &value, {}, index).fail(QStringLiteral("string"));
            flags->append(flagText(wire));
            ++index;
        }
    });
    return flags;
}

// The JSON type picks the alternative: "general" becomes a stream recipient with that name, and an
// array becomes the list of people of a direct message, in the server's order. Any other type is
// an error.
DisplayRecipient readDisplayRecipient(const JsonValue& value) {
    if (value.isString()) return StreamDisplayRecipient{value.as<QString>()};
    if (!value.isArray()) value.fail(QStringLiteral("string or array"));
    // The unchecked access relies on the isArray test just above; keep the two together.
    simdjson::dom::array items = value.element().get_array().value_unsafe();
    QList<RecipientEntity> recipients;
    recipients.reserve(static_cast<qsizetype>(items.size()));
    qsizetype index = 0;
    for (simdjson::dom::element item : items)
        recipients.append(RecipientDto::fromJson(JsonValue(item, &value, {}, index++)).toEntity());
    return DirectMessageRecipients{std::move(recipients)};
}
}  // namespace

// The reads run in the order written, so when several keys are bad, the first one in this order is
// reported.
MessageDto MessageDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    MessageDto dto;
    dto.id = r.required<qint64>("id");
    dto.isMeAction = r.required<bool>("is_me_message");
    dto.avatarUrl = r.optional<QString>("avatar_url");
    dto.content = r.required<Utf8Text>("content");
    dto.senderId = r.required<qint64>("sender_id");
    dto.senderFullName = r.required<QString>("sender_full_name");
    dto.displayRecipient = readDisplayRecipient(r.required<JsonValue>("display_recipient"));
    dto.type = r.required<MessageType>("type");
    dto.flags = readFlags(r);
    dto.streamId = r.optional<qint64>("stream_id");
    dto.subject = r.required<QString>("subject");
    dto.timestamp = r.required<qint64>("timestamp");
    dto.reactions = r.required<QList<ReactionDto>>("reactions");
    dto.recipientKey = r.required<qint64>("recipient_id");
    return dto;
}

// Absent optionals are written as null instead of being left out, so the object has the same keys
// for every message. For the flags, readFlags turns that null back into none, while an empty list
// stays [].
QJsonObject MessageDto::toJson() const {
    QJsonValue recipient;
    if (displayRecipient.isStream()) {
        recipient = displayRecipient.streamName();
    } else {
        // Each person goes back through RecipientDto, the type that also reads them, so both
        // directions share one set of keys.
        QJsonArray people;
        for (const auto& person : displayRecipient.recipients())
            people.append(RecipientDto{person.email, person.userId, person.fullName}.toJson());
        recipient = people;
    }
    QJsonArray reactionArray;
    for (const auto& reaction : reactions) reactionArray.append(reaction.toJson());
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("is_me_message"), isMeAction},
        {QStringLiteral("avatar_url"), avatarUrl ? QJsonValue(*avatarUrl) : QJsonValue()},
        {QStringLiteral("content"), content.toString()},
        {QStringLiteral("sender_id"), senderId},
        {QStringLiteral("sender_full_name"), senderFullName},
        {QStringLiteral("display_recipient"), recipient},
        {QStringLiteral("flags"),
         flags ? QJsonValue(QJsonArray::fromStringList(*flags)) : QJsonValue()},
        {QStringLiteral("type"), toWire(type)},
        {QStringLiteral("stream_id"), streamId ? QJsonValue(*streamId) : QJsonValue()},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("timestamp"), timestamp},
        {QStringLiteral("reactions"), reactionArray},
        {QStringLiteral("recipient_id"), recipientKey},
    };
}

namespace {
// Looping over the list with a non-const reference detaches it if its data is shared. The moves
// therefore empty only this list's own elements, and another MessageDto sharing the data keeps its
// names and codes.
QList<ReactionEntity> toEntities(QList<ReactionDto>&& reactions) {
    QList<ReactionEntity> out;
    out.reserve(reactions.size());
    for (auto& reaction : reactions) {
        out.append({std::move(reaction.name), std::move(reaction.code), reaction.reactionType,
                    reaction.userId});
    }
    return out;
}
}  // namespace

// The temporary copy selects the && overload, so there is no recursion, and the field list exists
// only once. This object stays unchanged.
MessageEntity MessageDto::toEntity() const& {
    return MessageDto(*this).toEntity();
}

// Afterwards the moved texts and lists of this DTO hold unspecified values and must not be read;
// numbers, the type and isMeAction are only copied.
MessageEntity MessageDto::toEntity() && {
    MessageEntity entity;
    entity.id = id;
    entity.isMeAction = isMeAction;
    entity.avatarUrl = std::move(avatarUrl);
    entity.content = std::move(content);
    entity.senderId = senderId;
    entity.senderFullName = std::move(senderFullName);
    entity.displayRecipient = std::move(displayRecipient);
    entity.flags = std::move(flags);
    entity.type = type;
    entity.streamId = streamId;
    entity.subject = std::move(subject);
    entity.timestamp = timestamp;
    entity.reactions = toEntities(std::move(reactions));
    entity.recipientKey = recipientKey;
    return entity;
}
