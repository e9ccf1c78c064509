#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

#include "core/enums/event_type.h"
#include "core/enums/message_flag.h"
#include "core/enums/reaction_op.h"
#include "core/enums/subscription_op.h"
#include "core/enums/subscription_property.h"
#include "core/enums/topic_visibility_policy.h"
#include "core/enums/typing_event_op.h"
#include "core/enums/typing_message_type.h"
#include "core/enums/update_message_flags_op.h"
#include "domain/channels/entities/subscription_value.h"
#include "domain/messages/entities/message_entity.h"
#include "domain/messages/entities/reaction_type.h"
#include "domain/users/entities/presence_entity.h"

// The events of an event queue as the rest of the program sees them. Every record carries the
// organization whose queue delivered it: RealTimeService publishes the events of all
// organizations on the same signals. Records have no value equality.

struct EventEntity {
    qint64 id = 0;
    EventType type = EventType::unsupported;
    // -1 until the connection that received the event stamps it.
    qint64 organizationId = -1;
};

struct SenderEntity {
    qint64 userId = 0;
};

struct TypingEventEntity : EventEntity {
    TypingEventOp op = TypingEventOp::start;
    SenderEntity sender;
    // Where the sender types: the people of a direct conversation (the sender among them), or a
    // channel and topic.
    TypingMessageType messageType = TypingMessageType::direct;
    QList<qint64> recipientIds;
    std::optional<qint64> streamId;
    std::optional<QString> topic;
};

struct MessageEventEntity : EventEntity {
    MessageEntity message;
    // The receiving user's flags of the message ("read", "mentioned", ...).
    QStringList flags;
};

struct PresenceEventEntity : EventEntity {
    qint64 userId = 0;
    PresenceEntity presence;
};

struct UpdateMessageFlagsEventEntity : EventEntity {
    UpdateMessageFlagsOp op = UpdateMessageFlagsOp::add;
    MessageFlag flag = MessageFlag::read;
    QList<qint64> messages;
    // The flag changed on every message of the user (messages is then empty).
    bool all = false;
};

struct ReactionEventEntity : EventEntity {
    ReactionOp op = ReactionOp::add;
    qint64 userId = 0;
    qint64 messageId = 0;
    QString emojiName;
    QString emojiCode;
    ReactionType reactionType = ReactionType::unicode;
};

struct DeleteMessageEventEntity : EventEntity {
    qint64 messageId = 0;
    std::optional<qint64> streamId;
    std::optional<QString> topic;
};

struct UpdateMessageEventEntity : EventEntity {
    // Both absent when the content stayed as it was (a move to another topic or channel).
    std::optional<QString> content;
    std::optional<QString> renderedContent;
    qint64 messageId = 0;
    // The messages a move applies to, messageId among them.
    QList<qint64> messageIds;
    // A move: the channel and topic the messages were in, and the channel and topic they went
    // to (each absent when it did not change).
    std::optional<qint64> streamId;
    std::optional<QString> origSubject;
    std::optional<qint64> newStreamId;
    std::optional<QString> subject;
    // "change_one", "change_later" or "change_all"; absent when nothing moved.
    std::optional<QString> propagateMode;

    bool isMove() const { return newStreamId.has_value() || subject.has_value(); }
};

struct SubscriptionEventEntity : EventEntity {
    SubscriptionOp op = SubscriptionOp::update;
    // -1 when the event names no channel.
    qint64 streamId = -1;
    SubscriptionProperty property = SubscriptionProperty::color;
    SubscriptionValue value;
};

struct UserTopicEventEntity : EventEntity {
    qint64 streamId = 0;
    QString topicName;
    TopicVisibilityPolicy visibilityPolicy = TopicVisibilityPolicy::none;
};

// A heartbeat, or an event of a kind the client does not follow: only its id counts.
struct UnsupportedEventEntity : EventEntity {};

// One event of any kind, as an answer lists them.
using AnyEventEntity =
    std::variant<TypingEventEntity, MessageEventEntity, PresenceEventEntity,
                 UpdateMessageFlagsEventEntity, ReactionEventEntity, DeleteMessageEventEntity,
                 UpdateMessageEventEntity, SubscriptionEventEntity, UserTopicEventEntity,
                 UnsupportedEventEntity>;

// The common part of any event.
inline const EventEntity& baseOf(const AnyEventEntity& event) {
    return std::visit([](const EventEntity& base) -> const EventEntity& { return base; }, event);
}
inline EventEntity& baseOf(AnyEventEntity& event) {
    return std::visit([](EventEntity& base) -> EventEntity& { return base; }, event);
}
