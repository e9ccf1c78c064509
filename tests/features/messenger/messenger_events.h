/*
 * Builds the server messages and event entities that chat list tests feed to the world and its
 * cubit. The message builders return a ServerMessage for the fake server, and messageEvent() turns
 * such a message into the event that announces it, so both describe the same content. The other
 * builders fill in just the fields their kind of event needs and leave the rest at the entity's
 * defaults.
 */
#pragma once

#include "chat_list_world.h"

// Messages and events of the tests' organizations.
namespace chat_list_events {
inline ServerMessage channelMessage(qint64 id, qint64 stream, bool unread = false,
                                    const QString& subject = QStringLiteral("general")) {
    ServerMessage message;
    message.id = id;
    message.streamId = stream;
    message.subject = subject;
    // Unread is expressed by the absence of the read flag. Clearing drops the other default flags
    // too.
    if (unread) message.flags.clear();
    return message;
}

inline ServerMessage directMessage(qint64 id, qint64 sender, QList<qint64> members,
                                   bool unread = false) {
    ServerMessage message;
    message.id = id;
    message.senderId = sender;
    message.senderName = QStringLiteral("User %1").arg(sender);
    // Without a stream the message is a direct one, addressed by its recipients. The sender is not
    // added to them, so the caller lists all members it wants.
    message.streamId.reset();
    message.recipients = std::move(members);
    if (unread) message.flags.clear();
    return message;
}

inline MessageEventEntity messageEvent(const ServerMessage& message, qint64 organizationId) {
    MessageEventEntity event;
    event.organizationId = organizationId;
    event.message = message.entity();
    // The event carries the flags in a field of its own beside the entity, so they are copied
    // separately.
    event.flags = message.flags;
    return event;
}

inline UpdateMessageFlagsEventEntity flagsEvent(qint64 organizationId, UpdateMessageFlagsOp op,
                                                MessageFlag flag, QList<qint64> ids,
                                                bool all = false) {
    UpdateMessageFlagsEventEntity event;
    event.organizationId = organizationId;
    event.op = op;
    event.flag = flag;
    event.messages = std::move(ids);
    // Passed on independently of the ids: setting it does not clear the list.
    event.all = all;
    return event;
}

inline DeleteMessageEventEntity deleteEvent(qint64 organizationId, qint64 id) {
    DeleteMessageEventEntity event;
    event.organizationId = organizationId;
    event.messageId = id;
    return event;
}

inline UpdateMessageEventEntity editEvent(qint64 organizationId, qint64 id, const QString& content,
                                          const QString& rendered) {
    UpdateMessageEventEntity event;
    event.organizationId = organizationId;
    event.messageId = id;
    event.content = content;
    // "": an edit that came without its rendered form.
    if (!rendered.isEmpty()) event.renderedContent = rendered;
    return event;
}

inline SubscriptionEventEntity muteEvent(qint64 organizationId, qint64 streamId, bool muted) {
    SubscriptionEventEntity event;
    event.organizationId = organizationId;
    event.op = SubscriptionOp::update;
    event.streamId = streamId;
    event.property = SubscriptionProperty::isMuted;
    // The value is a variant, and its boolean alternative has to go with the isMuted property set
    // above.
    event.value.kind = BoolSubscriptionValue{muted};
    return event;
}

inline UserTopicEventEntity userTopicEvent(qint64 organizationId, qint64 streamId,
                                           const QString& topic, TopicVisibilityPolicy policy) {
    UserTopicEventEntity event;
    event.organizationId = organizationId;
    event.streamId = streamId;
    event.topicName = topic;
    event.visibilityPolicy = policy;
    return event;
}
}  // namespace chat_list_events
