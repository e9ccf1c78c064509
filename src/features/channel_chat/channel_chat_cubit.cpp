#include "features/channel_chat/channel_chat_cubit.h"

#include <QPointer>

#include "core/config/app_constants.h"
#include "core/utils/async_guard.h"

QString ChannelChatState::title() const {
    if (topic) return topic->topicName;
    return channel ? channel->name : QString();
}

QVariantList ChannelChatState::memberIds() const {
    QVariantList ids;
    for (qint64 id : channelMembers) ids.append(id);
    return ids;
}

void ChannelChatCubit::publish(ChannelChatState state) {
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

void ChannelChatCubit::openChannel(qint64 channelId, const QString& topicName) {
    std::optional<TopicEntity> topic;
    if (!topicName.isEmpty()) topic = TopicEntity::newTopic(topicName);
    const std::pair<std::optional<qint64>, qint64> opened{AppConstants::selectedOrganizationId,
                                                          channelId};
    if (m_opened == opened) {
        if (m_state.topic == topic) return;
        ChannelChatState next = m_state;
        next.topic = std::move(topic);
        publish(std::move(next));
        return;
    }
    m_opened = opened;
    ChannelChatState fresh;
    fresh.topic = std::move(topic);
    publish(std::move(fresh));
    fireAndForget(getChannel(channelId), "ChannelChatCubit::getChannel");
}

QCoro::Task<> ChannelChatCubit::getChannel(qint64 channelId) {
    const QPointer<ChannelChatCubit> self(this);
    const auto getChannelById = m_dependencies.getChannelById;
    const auto getChannelMembers = m_dependencies.getChannelMembers;
    const int generation = ++m_generation;
    try {
        QCoro::Task<ChannelByIdResponseEntity> fetchingChannel =
            getChannelById->call(ChannelByIdRequestEntity{channelId});
        const ChannelByIdResponseEntity channel = co_await fetchingChannel;
        QCoro::Task<ChannelMembersResponseEntity> fetchingMembers =
            getChannelMembers->call(ChannelMembersRequestEntity{channel.stream.streamId});
        const ChannelMembersResponseEntity members = co_await fetchingMembers;
        if (!self || self->m_generation != generation) co_return;
        ChannelChatState loaded = self->m_state;
        loaded.channel = channel.stream;
        loaded.channelMembers = OrderedIdSet::fromRange(members.subscribers);
        self->publish(std::move(loaded));
    } catch (...) {
        inspectError(std::current_exception(), "ChannelChatCubit::getChannel");
        if (self && self->m_generation == generation) self->m_opened.reset();
    }
}
