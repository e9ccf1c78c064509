/*
 * Makes changed copies, client-side topics and placeholders, and picks the unread message that was
 * added first.
 */
#include "domain/channels/entities/topic_entity.h"

TopicEntity TopicEntity::copyWith(const Changes& changes) const {
    TopicEntity copy = *this;
    // An empty string or an empty set still counts as given and clears the field; only an absent
    // optional keeps the old value.
    if (changes.lastMessagePreview) copy.lastMessagePreview = *changes.lastMessagePreview;
    if (changes.lastMessageSenderName) copy.lastMessageSenderName = *changes.lastMessageSenderName;
    if (changes.maxId) copy.maxId = *changes.maxId;
    if (changes.unreadMessages) copy.unreadMessages = *changes.unreadMessages;
    if (changes.visibilityPolicy) copy.visibilityPolicy = *changes.visibilityPolicy;
    return copy;
}

std::optional<qint64> TopicEntity::firstUnreadMessageId() const {
    // Must come before first(), which may not be called on an empty list.
    if (unreadMessages.isEmpty()) return std::nullopt;
    return unreadMessages.values().first();
}

TopicEntity TopicEntity::newTopic(const QString& name) {
    TopicEntity topic;
    // maxId stays at -1, which marks the topic as having no known message.
    topic.topicName = name;
    return topic;
}

TopicEntity TopicEntity::fake(int index) {
    TopicEntity topic;
    // Index 0 gives 100 and index 2 gives 300.
    topic.maxId = qint64(index) * 100 + 100;
    topic.topicName = QStringLiteral("Topic %1").arg(index);
    topic.unreadMessages = {1, 2};
    return topic;
}
