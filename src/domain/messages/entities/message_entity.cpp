/*
 * Derives what the system shows of a message (read state, date, title, quoted text) from its
 * stored fields, and converts the message to and from JSON. toJson and fromJson use the same keys,
 * so a key changed in one has to change in the other. Absent flags and an empty flag list are
 * different values throughout: both mean unread, but they compare unequal and are written as null
 * and as an empty array.
 */
#include "domain/messages/entities/message_entity.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "core/utils/helpers.h"

// Works on a full copy, so the original is untouched. Since an absent change means "keep",
// avatarUrl and flags cannot be set back to none this way; an empty list does remove all the
// flags.
MessageEntity MessageEntity::copyWith(MessageEntityChanges changes) const {
    MessageEntity copy = *this;
    if (changes.avatarUrl) copy.avatarUrl = std::move(changes.avatarUrl);
    if (changes.content) copy.content = std::move(*changes.content);
    if (changes.flags) copy.flags = std::move(changes.flags);
    if (changes.reactions) copy.reactions = std::move(*changes.reactions);
    return copy;
}

bool MessageEntity::isUnread() const {
    // Without flags the message counts as unread; the null test also has to come before the list
    // is accessed.
    return !flags || !flags->contains(QLatin1String("read"));
}

bool MessageEntity::isMentioned() const {
    return flags && flags->contains(QLatin1String("mentioned"));
}

QDateTime MessageEntity::messageDate() const {
    // The timestamp is in seconds and Qt wants milliseconds: 1700000000 becomes 1700000000000.
    return QDateTime::fromMSecsSinceEpoch(timestamp * 1000, Qt::LocalTime);
}

QString MessageEntity::displayTitle() const {
    // The branch follows `type`, not the kind the recipient holds, so the two must agree or the
    // accessor throws.
    if (type == MessageType::stream) return displayRecipient.streamName();
    const auto& recipients = displayRecipient.recipients();
    // Up to two recipients is a conversation with one person or with oneself, titled by the
    // sender; three give a title such as "Ann, Bob, Cy".
    if (recipients.size() <= 2) return senderFullName;
    QStringList names;
    names.reserve(recipients.size());
    for (const auto& recipient : recipients) names.append(recipient.fullName);
    return names.join(QStringLiteral(", "));
}

// Built anew from the reactions on each call, in their stored order; nothing is cached in the
// message.
AggregatedReactions MessageEntity::aggregatedReactions() const {
    AggregatedReactions aggregated;
    for (const auto& reaction : reactions) aggregated.add(reaction);
    return aggregated;
}

QString MessageEntity::makeForwardedContent() const {
    // For the author Ann and the content "Hi" this gives the line "@_**Ann**", then "Hi" inside a
    // fenced quote block. The newline before the closing fence keeps the fence on a line of its
    // own.
    return QStringLiteral("@_**") + senderFullName + QStringLiteral("**\n```quote\n") +
           content.toString() + QStringLiteral("\n```");
}

MessageEntity MessageEntity::fake(std::optional<QString> content, bool isMe) {
    MessageEntity message;
    // The id and recipientKey of -1 are shared by all placeholders, so neither can tell two of
    // them apart.
    message.id = -1;
    message.isMeAction = isMe;
    message.content = content.value_or(QStringLiteral("Loading..."));
    message.senderId = isMe ? 999 : 123;
    message.senderFullName = isMe ? QStringLiteral("You") : QStringLiteral("Sender");
    message.displayRecipient = StreamDisplayRecipient{QStringLiteral("General")};
    // Present but empty: the placeholder is unread and not mentioned.
    message.flags = QStringList();
    message.type = MessageType::stream;
    message.subject = QStringLiteral("Loading...");
    // Taken from the clock, so placeholders made in different seconds compare unequal.
    message.timestamp = QDateTime::currentSecsSinceEpoch();
    message.recipientKey = -1;
    return message;
}

// Absent optional values are written as null rather than left out, so the object has the same keys
// for every message.
QJsonObject MessageEntity::toJson() const {
    QJsonArray reactionArray;
    for (const auto& reaction : reactions) reactionArray.append(reaction.toJson());
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("is_me_message"), isMeAction},
        {QStringLiteral("avatar_url"), avatarUrl ? QJsonValue(*avatarUrl) : QJsonValue()},
        {QStringLiteral("content"), content.toString()},
        {QStringLiteral("sender_id"), senderId},
        {QStringLiteral("sender_full_name"), senderFullName},
        {QStringLiteral("display_recipient"), displayRecipient.toJson()},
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
// A flag in its text form, whatever its JSON type.
QString flagText(const JsonValue& value) {
    if (value.isString()) return value.as<QString>();
    const QJsonValue json = value.toQJson();
    // QJsonDocument holds only an array or an object, so these two are serialised through it and
    // the scalars are spelled out below.
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isBool()) return json.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (json.isNull()) return QStringLiteral("null");
    // Integers are read from the parsed element, because a double cannot hold every integer above
    // 2^53 exactly.
    if (value.element().is_int64()) return QString::number(value.as<qint64>());
    return QString::number(json.toDouble());
}
}  // namespace

// Fields read with required must be there, while the avatar, flags, stream id and reactions may be
// missing.
MessageEntity MessageEntity::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    MessageEntity message;
    message.id = r.required<qint64>("id");
    message.isMeAction = r.required<bool>("is_me_message");
    message.avatarUrl = r.optional<QString>("avatar_url");
    message.content = r.required<Utf8Text>("content");
    message.senderId = r.required<qint64>("sender_id");
    message.senderFullName = r.required<QString>("sender_full_name");
    message.displayRecipient = r.required<DisplayRecipient>("display_recipient");
    r.with("flags", [&](const JsonValue& flags) {
        // A null leaves the flags at none, as a missing key does.
        if (flags.isNull()) return;
        simdjson::dom::array items;
        if (flags.element().get_array().get(items) != simdjson::SUCCESS)
            flags.fail(QStringLiteral("array"));
        // Set before the loop, so an empty array gives an empty list and not none.
        message.flags = QStringList();
        message.flags->reserve(static_cast<qsizetype>(items.size()));
        qsizetype index = 0;
        for (simdjson::dom::element item : items)
            message.flags->append(flagText(JsonValue(item, &flags, {}, index++)));
    });
    message.type = messageTypeFromJson(r.required<QString>("type"));
    message.streamId = r.optional<qint64>("stream_id");
    message.subject = r.required<QString>("subject");
    message.timestamp = r.required<qint64>("timestamp");
    // A missing list reads as no reactions.
    message.reactions = r.optionalOr<QList<ReactionEntity>>("reactions", {});
    message.recipientKey = r.required<qint64>("recipient_id");
    return message;
}

bool MessageEntity::operator==(const MessageEntity& other) const {
    // A renamed channel makes two copies of a message unequal through displayRecipient, while a
    // new sender name alone does not.
    return id == other.id && isMeAction == other.isMeAction && avatarUrl == other.avatarUrl &&
           content == other.content && displayRecipient == other.displayRecipient &&
           senderId == other.senderId && timestamp == other.timestamp && flags == other.flags &&
           type == other.type && streamId == other.streamId && subject == other.subject &&
           reactions == other.reactions && recipientKey == other.recipientKey;
}
