/*
 * Builds a placeholder channel by filling a default ChannelEntity from the given FakeValues.
 */
#include "domain/channels/entities/channel_entity.h"

ChannelEntity ChannelEntity::fake(const FakeValues& values) {
    ChannelEntity channel;
    channel.streamId = values.streamId;
    channel.name = values.name;
    // Present but empty, which differs from absent: absent means the server sent no list.
    channel.subscribers = QList<qint64>();
    channel.description = values.description;
    channel.color = values.color;
    channel.isMuted = values.isMuted;
    // An explicitly empty list stays empty; only an absent one gives "Topic 0" to "Topic 2".
    channel.topics = values.topics.value_or(
        QList<TopicEntity>{TopicEntity::fake(0), TopicEntity::fake(1), TopicEntity::fake(2)});
    channel.unreadMessages = values.unreadMessages;
    return channel;
}
