#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

#include "core/enums/topic_visibility_policy.h"
#include "core/utils/ordered_id_set.h"

// A topic of a channel as the chat list shows it.
struct TopicEntity {
    qint64 maxId = -1;  // newest message; -1 for a topic made on the client
    QString topicName;
    QString lastMessageSenderName;
    QString lastMessagePreview;
    TopicVisibilityPolicy visibilityPolicy = TopicVisibilityPolicy::none;
    OrderedIdSet unreadMessages;

    struct Changes {
        std::optional<QString> lastMessagePreview{};
        std::optional<QString> lastMessageSenderName{};
        std::optional<qint64> maxId{};
        std::optional<OrderedIdSet> unreadMessages{};
        std::optional<TopicVisibilityPolicy> visibilityPolicy{};
    };

    // Replaces what is given; the name never changes.
    TopicEntity copyWith(const Changes& changes) const;
    // The unread id added first (not the smallest); none when nothing is unread.
    std::optional<qint64> firstUnreadMessageId() const;
    // The oldest unread message, where reading the topic begins; none when nothing is unread.
    std::optional<qint64> oldestUnreadMessageId() const { return unreadMessages.smallest(); }

    // The topic the channel conversation opens by name before the server knows it.
    static TopicEntity newTopic(const QString& name);
    // Placeholder topic of loading skeletons.
    static TopicEntity fake(int index = 0);

    // A topic is its name: a newer message or read messages do not make it another topic.
    bool operator==(const TopicEntity& other) const { return topicName == other.topicName; }
};

inline size_t qHash(const TopicEntity& topic, size_t seed = 0) {
    return qHash(topic.topicName, seed);
}
