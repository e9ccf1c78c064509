#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

#include "core/enums/event_type.h"
#include "core/enums/message_flag.h"
#include "core/enums/message_type.h"
#include "core/enums/reaction_op.h"
#include "core/enums/subscription_op.h"
#include "core/enums/subscription_property.h"
#include "core/enums/topic_visibility_policy.h"
#include "core/enums/typing_event_op.h"
#include "core/enums/typing_message_type.h"
#include "core/enums/update_message_flags_op.h"
#include "core/utils/json_reader.h"
#include "data/messages/dto/message_dto.h"
#include "data/real_time_events/dto/recipient_dto.h"
#include "data/users/dto/presence_dto.h"
#include "domain/channels/entities/subscription_value.h"
#include "domain/real_time_events/entities/event_entity.h"

// The server's event objects, read strictly: a missing key, a wrong JSON type or a value outside
// an enumeration throws JsonFormatError (a subscription value that is neither a boolean nor a
// text throws std::invalid_argument). Every typed record reads `id` as any number and `type` by
// its JSON name; `read` takes a reader already made for the object, so the decoder looks at each
// event's keys once. Records have no value equality.

struct EventDto {
    qint64 id = 0;
    EventType type = EventType::unsupported;
};

struct SenderDto {
    qint64 userId = 0;
    QString email;

    static SenderDto fromJson(const JsonValue& value);
    QJsonObject toJson() const;
    SenderEntity toEntity() const { return {userId}; }
};

struct TypingEventDto : EventDto {
    TypingMessageType messageType = TypingMessageType::direct;
    TypingEventOp op = TypingEventOp::start;
    SenderDto sender;
    std::optional<QList<RecipientDto>> recipients;
    std::optional<qint64> streamId;
    std::optional<QString> topic;

    static TypingEventDto fromJson(const JsonValue& value);
    static TypingEventDto read(const JsonReader& r);
    QJsonObject toJson() const;
    TypingEventEntity toEntity() const;
};

struct MessageEventDto : EventDto {
    MessageDto message;
    QStringList flags;

    static MessageEventDto fromJson(const JsonValue& value);
    static MessageEventDto read(const JsonReader& r);
    QJsonObject toJson() const;
    MessageEventEntity toEntity() const&;
    MessageEventEntity toEntity() &&;
};

struct PresenceEventDto : EventDto {
    qint64 userId = 0;
    QString email;
    double serverTimestamp = 0;
    PresenceDto presence;

    static PresenceEventDto fromJson(const JsonValue& value);
    static PresenceEventDto read(const JsonReader& r);
    PresenceEventEntity toEntity() const;
};

struct UpdateMessageFlagsEventDto : EventDto {
    UpdateMessageFlagsOp op = UpdateMessageFlagsOp::add;
    MessageFlag flag = MessageFlag::read;
    QList<qint64> messages;
    bool all = false;

    static UpdateMessageFlagsEventDto fromJson(const JsonValue& value);
    static UpdateMessageFlagsEventDto read(const JsonReader& r);
    QJsonObject toJson() const;
    UpdateMessageFlagsEventEntity toEntity() const;
};

struct ReactionEventDto : EventDto {
    ReactionOp op = ReactionOp::add;
    qint64 userId = 0;
    qint64 messageId = 0;
    QString emojiName;
    QString emojiCode;
    ReactionType reactionType = ReactionType::unicode;

    static ReactionEventDto fromJson(const JsonValue& value);
    static ReactionEventDto read(const JsonReader& r);
    QJsonObject toJson() const;
    ReactionEventEntity toEntity() const;
};

struct DeleteMessageEventDto : EventDto {
    MessageType messageType = MessageType::stream;
    qint64 messageId = 0;
    std::optional<qint64> streamId;
    std::optional<QString> topic;

    static DeleteMessageEventDto fromJson(const JsonValue& value);
    static DeleteMessageEventDto read(const JsonReader& r);
    DeleteMessageEventEntity toEntity() const;
};

struct UpdateMessageEventDto : EventDto {
    std::optional<QString> content;
    std::optional<QString> renderedContent;
    qint64 messageId = 0;
    QList<qint64> messageIds;
    std::optional<qint64> streamId;
    std::optional<QString> origSubject;
    std::optional<qint64> newStreamId;
    std::optional<QString> subject;
    std::optional<QString> propagateMode;

    static UpdateMessageEventDto fromJson(const JsonValue& value);
    static UpdateMessageEventDto read(const JsonReader& r);
    QJsonObject toJson() const;
    UpdateMessageEventEntity toEntity() const;
};

struct SubscriptionEventDto : EventDto {
    SubscriptionOp op = SubscriptionOp::update;
    qint64 streamId = -1;
    SubscriptionProperty property = SubscriptionProperty::color;
    SubscriptionValue value;

    static SubscriptionEventDto fromJson(const JsonValue& value);
    static SubscriptionEventDto read(const JsonReader& r);
    SubscriptionEventEntity toEntity() const;
};

struct UserTopicEventDto : EventDto {
    qint64 streamId = 0;
    QString topicName;
    TopicVisibilityPolicy visibilityPolicy = TopicVisibilityPolicy::none;

    static UserTopicEventDto fromJson(const JsonValue& value);
    static UserTopicEventDto read(const JsonReader& r);
    UserTopicEventEntity toEntity() const;
};

// A heartbeat or an event of a kind the client does not read. Only `id` is read, and it must be
// a JSON integer.
struct UnsupportedEventDto : EventDto {
    static UnsupportedEventDto fromJson(const JsonValue& value);
    static UnsupportedEventDto read(const JsonReader& r);
    QJsonObject toJson() const;
    UnsupportedEventEntity toEntity() const;
};

using AnyEventDto =
    std::variant<TypingEventDto, MessageEventDto, PresenceEventDto, UpdateMessageFlagsEventDto,
                 ReactionEventDto, DeleteMessageEventDto, UpdateMessageEventDto,
                 SubscriptionEventDto, UserTopicEventDto, UnsupportedEventDto>;

// Reads one event object with the reader of its `type` (which must be a text); a type the client
// does not read, "heartbeat" included, goes to the unsupported reader.
AnyEventDto parseEventDto(const JsonValue& value);

// The domain record of any event; its organizationId is -1.
AnyEventEntity toEntity(AnyEventDto&& dto);
