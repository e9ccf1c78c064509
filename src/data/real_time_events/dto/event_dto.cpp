/*
 * Turns server events from JSON into typed DTOs, and those into domain entities. parseEventDto
 * looks at the type name and hands its reader to the matching DTO's read; the result travels as
 * the AnyEventDto variant, which the free toEntity at the end unpacks. A type without a DTO here
 * becomes an UnsupportedEventDto that keeps the event's id. Some DTOs can also be written back
 * with toJson. The helpers at the top handle the id and type shared by the events.
 */
#include "data/real_time_events/dto/event_dto.h"

#include <QJsonArray>

namespace {
// Not used for unsupported events, whose type name may have no EventType value to read.
EventDto readBase(const JsonReader& r) {
    return {r.required<qint64>("id"), r.required<EventType>("type")};
}

QJsonObject baseJson(const EventDto& dto) {
    return {{QStringLiteral("id"), dto.id}, {QStringLiteral("type"), toWire(dto.type)}};
}

// An empty optional becomes JSON null. Whether that null is written or the key left out is up to
// the caller: typing events write it, message updates skip it.
template <typename T>
QJsonValue optionalJson(const std::optional<T>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

// The DTO supplies the id and the type; the third member gets the fixed value -1 for every event.
EventEntity baseEntity(const EventDto& dto) {
    return {dto.id, dto.type, -1};
}

// Converts a concrete DTO to the variant, so that each case of the switch in parseEventDto returns
// the same type.
template <typename Dto>
AnyEventDto read(const JsonReader& r) {
    return Dto::read(r);
}
}  // namespace

SenderDto SenderDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    return {r.required<qint64>("user_id"), r.required<QString>("email")};
}

QJsonObject SenderDto::toJson() const {
    return {{QStringLiteral("user_id"), userId}, {QStringLiteral("email"), email}};
}

// Entry point for a lone JSON value. parseEventDto calls read directly, since it already has a
// reader over the same object; the other DTOs follow the same split.
TypingEventDto TypingEventDto::fromJson(const JsonValue& value) {
    return read(JsonReader(value));
}

TypingEventDto TypingEventDto::read(const JsonReader& r) {
    TypingEventDto dto;
    // Assigns just the EventDto part of the object; the typing fields are filled below.
    static_cast<EventDto&>(dto) = readBase(r);
    dto.messageType = r.required<TypingMessageType>("message_type");
    dto.op = r.required<TypingEventOp>("op");
    dto.sender = r.required<SenderDto>("sender");
    // These three keys may be missing, and no check ties them to the message type, so a user of
    // the DTO must be ready for any of them to be empty.
    dto.recipients = r.optional<QList<RecipientDto>>("recipients");
    dto.streamId = r.optional<qint64>("stream_id");
    dto.topic = r.optional<QString>("topic");
    return dto;
}

QJsonObject TypingEventDto::toJson() const {
    QJsonObject json = baseJson(*this);
    json.insert(QStringLiteral("message_type"), toWire(messageType));
    json.insert(QStringLiteral("op"), toWire(op));
    json.insert(QStringLiteral("sender"), sender.toJson());
    // Starts as JSON null and stays so without recipients. An empty list is written as [] instead,
    // which keeps the two cases apart.
    QJsonValue people;
    if (recipients) {
        QJsonArray list;
        for (const RecipientDto& person : *recipients) list.append(person.toJson());
        people = list;
    }
    json.insert(QStringLiteral("recipients"), people);
    json.insert(QStringLiteral("stream_id"), optionalJson(streamId));
    json.insert(QStringLiteral("topic"), optionalJson(topic));
    return json;
}

// Of each recipient just the user id is kept. A missing list and an empty one both give empty
// recipientIds, so the difference seen in the JSON ends here.
TypingEventEntity TypingEventDto::toEntity() const {
    TypingEventEntity entity;
    static_cast<EventEntity&>(entity) = baseEntity(*this);
    entity.op = op;
    entity.sender = sender.toEntity();
    entity.messageType = messageType;
    if (recipients)
        for (const RecipientDto& person : *recipients) entity.recipientIds.append(person.userId);
    entity.streamId = streamId;
    entity.topic = topic;
    return entity;
}

MessageEventDto MessageEventDto::fromJson(const JsonValue& value) {
    return read(JsonReader(value));
}

MessageEventDto MessageEventDto::read(const JsonReader& r) {
    MessageEventDto dto;
    static_cast<EventDto&>(dto) = readBase(r);
    dto.message = r.required<MessageDto>("message");
    dto.flags = r.required<QList<QString>>("flags");
    return dto;
}

QJsonObject MessageEventDto::toJson() const {
    QJsonObject json = baseJson(*this);
    json.insert(QStringLiteral("message"), message.toJson());
    json.insert(QStringLiteral("flags"), QJsonArray::fromStringList(flags));
    return json;
}

// Copies the event and converts the copy. The temporary picks the overload for rvalues below;
// calling toEntity on *this directly would choose this same overload and never end.
MessageEventEntity MessageEventDto::toEntity() const& {
    return MessageEventDto(*this).toEntity();
}

// Moves the message and its flags out, which spares copying them. The event must not be used for
// its content afterwards; the id and type are plain values and remain.
MessageEventEntity MessageEventDto::toEntity() && {
    return {baseEntity(*this), std::move(message).toEntity(), std::move(flags)};
}

PresenceEventDto PresenceEventDto::fromJson(const JsonValue& value) {
    return read(JsonReader(value));
}

PresenceEventDto PresenceEventDto::read(const JsonReader& r) {
    PresenceEventDto dto;
    static_cast<EventDto&>(dto) = readBase(r);
    dto.userId = r.required<qint64>("user_id");
    dto.email = r.required<QString>("email");
    dto.serverTimestamp = r.required<double>("server_timestamp");
    dto.presence = r.required<PresenceDto>("presence");
    return dto;
}

// The email and the server timestamp are required when reading but are not passed on to the
// entity.
PresenceEventEntity PresenceEventDto::toEntity() const {
    return {baseEntity(*this), userId, presence.toEntity()};
}

UpdateMessageFlagsEventDto UpdateMessageFlagsEventDto::fromJson(const JsonValue& value) {
    return read(JsonReader(value));
}

UpdateMessageFlagsEventDto UpdateMessageFlagsEventDto::read(const JsonReader& r) {
    UpdateMessageFlagsEventDto dto;
    static_cast<EventDto&>(dto) = readBase(r);
    dto.op = r.required<UpdateMessageFlagsOp>("op");
    dto.flag = r.required<MessageFlag>("flag");
    dto.messages = r.required<QList<qint64>>("messages");
    // Required like the list of ids; both go to the entity unchanged, and how they combine is left
    // to the code that handles the event.
    dto.all = r.required<bool>("all");
    return dto;
}

QJsonObject UpdateMessageFlagsEventDto::toJson() const {
    QJsonObject json = baseJson(*this);
    QJsonArray ids;
    for (qint64 id : messages) ids.append(id);
    json.insert(QStringLiteral("op"), toWire(op));
    json.insert(QStringLiteral("flag"), toWire(flag));
    json.insert(QStringLiteral("messages"), ids);
    json.insert(QStringLiteral("all"), all);
    return json;
}

UpdateMessageFlagsEventEntity UpdateMessageFlagsEventDto::toEntity() const {
    return {baseEntity(*this), op, flag, messages, all};
}

ReactionEventDto ReactionEventDto::fromJson(const JsonValue& value) {
    return read(JsonReader(value));
}

ReactionEventDto ReactionEventDto::read(const JsonReader& r) {
    ReactionEventDto dto;
    static_cast<EventDto&>(dto) = readBase(r);
    dto.op = r.required<ReactionOp>("op");
    dto.userId = r.required<qint64>("user_id");
    dto.messageId = r.required<qint64>("message_id");
    dto.emojiName = r.required<QString>("emoji_name");
    dto.emojiCode = r.required<QString>("emoji_code");
    dto.reactionType = r.required<ReactionType>("reaction_type");
    return dto;
}

QJsonObject ReactionEventDto::toJson() const {
    QJsonObject json = baseJson(*this);
    json.insert(QStringLiteral("op"), toWire(op));
    json.insert(QStringLiteral("user_id"), userId);
    json.insert(QStringLiteral("message_id"), messageId);
    json.insert(QStringLiteral("emoji_name"), emojiName);
    json.insert(QStringLiteral("emoji_code"), emojiCode);
    json.insert(QStringLiteral("reaction_type"), toWire(reactionType));
    return json;
}

// Filled by position: userId and messageId share a type, as do emojiName and emojiCode, so a
// swapped pair would compile unnoticed.
ReactionEventEntity ReactionEventDto::toEntity() const {
    return {baseEntity(*this), op, userId, messageId, emojiName, emojiCode, reactionType};
}

DeleteMessageEventDto DeleteMessageEventDto::fromJson(const JsonValue& value) {
    return read(JsonReader(value));
}

DeleteMessageEventDto DeleteMessageEventDto::read(const JsonReader& r) {
    DeleteMessageEventDto dto;
    static_cast<EventDto&>(dto) = readBase(r);
    dto.messageType = r.required<MessageType>("message_type");
    dto.messageId = r.required<qint64>("message_id");
    // Missing channel and topic stay empty optionals all the way into the entity.
    dto.streamId = r.optional<qint64>("stream_id");
    dto.topic = r.optional<QString>("topic");
    return dto;
}

// The message type is checked by being read but does not reach the entity.
DeleteMessageEventEntity DeleteMessageEventDto::toEntity() const {
    return {baseEntity(*this), messageId, streamId, topic};
}

UpdateMessageEventDto UpdateMessageEventDto::fromJson(const JsonValue& value) {
    return read(JsonReader(value));
}

UpdateMessageEventDto UpdateMessageEventDto::read(const JsonReader& r) {
    UpdateMessageEventDto dto;
    static_cast<EventDto&>(dto) = readBase(r);
    // The content keys come only with a change of content: a move of topic or channel, and a
    // rendering-only update without a body, have none.
    dto.content = r.optional<QString>("content");
    dto.renderedContent = r.optional<QString>("rendered_content");
    dto.messageId = r.required<qint64>("message_id");
    // A missing list is read as an empty one. With message_id 42 and no message_ids, toEntity
    // gives the list [42]; with message_ids [42, 43] it keeps those two.
    dto.messageIds = r.optionalOr<QList<qint64>>("message_ids", {});
    dto.streamId = r.optional<qint64>("stream_id");
    dto.origSubject = r.optional<QString>("orig_subject");
    dto.newStreamId = r.optional<qint64>("new_stream_id");
    dto.subject = r.optional<QString>("subject");
    dto.propagateMode = r.optional<QString>("propagate_mode");
    return dto;
}

QJsonObject UpdateMessageEventDto::toJson() const {
    QJsonObject json = baseJson(*this);
    // Writes a key just when it has a value, so a field missing from the event stays missing in
    // the output. Empty text is not null and is still written, which keeps an edit to empty
    // content apart from no change of content.
    const auto put = [&json](const char* key, const QJsonValue& value) {
        if (!value.isNull()) json.insert(QLatin1String(key), value);
    };
    put("content", optionalJson(content));
    put("rendered_content", optionalJson(renderedContent));
    json.insert(QStringLiteral("message_id"), messageId);
    QJsonArray ids;
    for (qint64 id : messageIds) ids.append(id);
    // Written even when empty, unlike the optional keys around it; reading [] back gives the same
    // empty list.
    json.insert(QStringLiteral("message_ids"), ids);
    put("stream_id", optionalJson(streamId));
    put("orig_subject", optionalJson(origSubject));
    put("new_stream_id", optionalJson(newStreamId));
    put("subject", optionalJson(subject));
    put("propagate_mode", optionalJson(propagateMode));
    return json;
}

// Optional fields are carried over as they are, so an empty one still means that the event did not
// name it. The result has at least one entry in messageIds, and users of the entity can rely on
// that list alone.
UpdateMessageEventEntity UpdateMessageEventDto::toEntity() const {
    UpdateMessageEventEntity entity;
    static_cast<EventEntity&>(entity) = baseEntity(*this);
    entity.content = content;
    entity.renderedContent = renderedContent;
    entity.messageId = messageId;
    entity.messageIds = messageIds;
    // Older shapes name no list: the one message is what the event changes.
    if (entity.messageIds.isEmpty()) entity.messageIds.append(messageId);
    entity.streamId = streamId;
    entity.origSubject = origSubject;
    entity.newStreamId = newStreamId;
    entity.subject = subject;
    entity.propagateMode = propagateMode;
    return entity;
}

SubscriptionEventDto SubscriptionEventDto::fromJson(const JsonValue& value) {
    return read(JsonReader(value));
}

SubscriptionEventDto SubscriptionEventDto::read(const JsonReader& r) {
    SubscriptionEventDto dto;
    static_cast<EventDto&>(dto) = readBase(r);
    dto.op = r.required<SubscriptionOp>("op");
    // A missing channel id becomes -1 instead of an empty optional, and -1 passes on to the
    // entity, so it must not be taken for a real channel.
    dto.streamId = r.optionalOr<qint64>("stream_id", -1);
    dto.property = r.required<SubscriptionProperty>("property");
    // The conversion sees just the value and not the property it belongs to, so it does not check
    // that the two fit together.
    dto.value = SubscriptionValue::fromJson(r.required<JsonValue>("value"));
    return dto;
}

SubscriptionEventEntity SubscriptionEventDto::toEntity() const {
    return {baseEntity(*this), op, streamId, property, value};
}

UserTopicEventDto UserTopicEventDto::fromJson(const JsonValue& value) {
    return read(JsonReader(value));
}

UserTopicEventDto UserTopicEventDto::read(const JsonReader& r) {
    UserTopicEventDto dto;
    static_cast<EventDto&>(dto) = readBase(r);
    dto.streamId = r.required<qint64>("stream_id");
    dto.topicName = r.required<QString>("topic_name");
    dto.visibilityPolicy = r.required<TopicVisibilityPolicy>("visibility_policy");
    return dto;
}

UserTopicEventEntity UserTopicEventDto::toEntity() const {
    return {baseEntity(*this), streamId, topicName, visibilityPolicy};
}

UnsupportedEventDto UnsupportedEventDto::fromJson(const JsonValue& value) {
    return read(JsonReader(value));
}

// Reads nothing but the id, so an event of unknown shape still gives its place in the queue. The
// type is set rather than read.
UnsupportedEventDto UnsupportedEventDto::read(const JsonReader& r) {
    const JsonValue id = r.required<JsonValue>("id");
    // 7.0 is a JSON number but not an integer; simdjson keeps the two apart.
    if (id.type() != simdjson::dom::element_type::INT64)
        id.fail(QStringLiteral("integer"), id.typeName());
    UnsupportedEventDto dto;
    // value_unsafe skips simdjson's own error check. It depends on the type test above and on fail
    // not returning; integers too large for qint64 have the type UINT64 and are turned away there
    // as well.
    dto.id = id.element().get_int64().value_unsafe();
    dto.type = EventType::unsupported;
    return dto;
}

// Writes the wire name of EventType::unsupported, not the name the server sent, which is not kept.
QJsonObject UnsupportedEventDto::toJson() const {
    return baseJson(*this);
}

UnsupportedEventEntity UnsupportedEventDto::toEntity() const {
    return {baseEntity(*this)};
}

// Chooses the DTO by the type name. A missing or non-text type is an error, while an unknown name
// is not: it is read as an unsupported event, so new kinds of events from a server do not stop the
// reading of the others.
AnyEventDto parseEventDto(const JsonValue& value) {
    const JsonReader r(value);
    const JsonValue typeValue = r.required<JsonValue>("type");
    std::string_view typeName;
    if (typeValue.element().get_string().get(typeName) != simdjson::SUCCESS)
        typeValue.fail(QStringLiteral("string"));
    // A name that fromWire does not know gives an empty optional and so the unsupported case. The
    // switch has no default, which lets compilers warn when a new EventType value is not handled
    // here.
    switch (fromWire<EventType>(typeName).value_or(EventType::unsupported)) {
        case EventType::typing:
            return read<TypingEventDto>(r);
        case EventType::message:
            return read<MessageEventDto>(r);
        case EventType::presence:
            return read<PresenceEventDto>(r);
        case EventType::updateMessageFlags:
            return read<UpdateMessageFlagsEventDto>(r);
        case EventType::reaction:
            return read<ReactionEventDto>(r);
        case EventType::deleteMessage:
            return read<DeleteMessageEventDto>(r);
        case EventType::updateMessage:
            return read<UpdateMessageEventDto>(r);
        case EventType::subscription:
            return read<SubscriptionEventDto>(r);
        case EventType::userTopic:
            return read<UserTopicEventDto>(r);
        // A heartbeat needs no DTO of its own: it is read as unsupported, so its type becomes
        // EventType::unsupported and just the id remains.
        case EventType::heartbeat:
        case EventType::unsupported:
            break;
    }
    return read<UnsupportedEventDto>(r);
}

// Consumes the variant. Moving the event selects the rvalue overload of MessageEventDto::toEntity,
// so a message is moved rather than copied; the other DTOs use their const overload. The lambda
// names AnyEventEntity as its result because std::visit needs one return type for all
// alternatives.
AnyEventEntity toEntity(AnyEventDto&& dto) {
    return std::visit([](auto&& event) -> AnyEventEntity { return std::move(event).toEntity(); },
                      std::move(dto));
}
