/*
 * Turns mute and unmute calls into server requests: channels go out as a subscription update with
 * one change, topics as a visibility policy. The four public methods only fix the flag or policy,
 * and two private coroutines build and send the request. No reply is stored and no state is
 * published, and a failed request surfaces where the returned task is awaited.
 */
#include "features/chat_list/mute_cubit.h"

MuteCubit::MuteCubit(std::shared_ptr<UpdateSubscriptionSettingsUseCase> updateSubscriptionSettings,
                     std::shared_ptr<UpdateTopicMutingUseCase> updateTopicMuting)
    : m_updateSubscriptionSettings(std::move(updateSubscriptionSettings))
    , m_updateTopicMuting(std::move(updateTopicMuting)) {}

QCoro::Task<> MuteCubit::muteChannel(ChatEntity chat) {
    return setChannelMuted(std::move(chat), true);
}

QCoro::Task<> MuteCubit::unmuteChannel(ChatEntity chat) {
    return setChannelMuted(std::move(chat), false);
}

QCoro::Task<> MuteCubit::muteTopic(qint64 streamId, QString topicName) {
    return setTopicPolicy(streamId, std::move(topicName), TopicVisibilityPolicy::muted);
}

QCoro::Task<> MuteCubit::unmuteTopic(qint64 streamId, QString topicName) {
    return setTopicPolicy(streamId, std::move(topicName), TopicVisibilityPolicy::unmuted);
}

QCoro::Task<> MuteCubit::setChannelMuted(ChatEntity chat, bool muted) {
    if (chat.type != ChatType::channel || !chat.channelId) co_return;
    // This copy lives in the coroutine frame, so the use case outlasts the cubit if that is
    // destroyed while the request runs.
    const auto update = m_updateSubscriptionSettings;
    SubscriptionUpdateEntity change;
    change.streamId = *chat.channelId;
    change.isMuted = muted;
    UpdateSubscriptionRequestEntity request;
    request.updates.append(change);
    QCoro::Task<UpdateSubscriptionResponseEntity> sending = update->call(std::move(request));
    co_await sending;
}

QCoro::Task<> MuteCubit::setTopicPolicy(qint64 streamId, QString topicName,
                                        TopicVisibilityPolicy policy) {
    const auto update = m_updateTopicMuting;
    UpdateTopicMutingRequestEntity request;
    request.streamId = streamId;
    request.topicName = std::move(topicName);
    request.visibilityPolicy = policy;
    QCoro::Task<> sending = update->call(std::move(request));
    co_await sending;
}
