#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "domain/channels/use_cases/channels_use_cases.h"
#include "domain/chats/entities/chat_entity.h"
#include "domain/users/use_cases/users_use_cases.h"

// Its only state: nothing to show.
struct MuteState {
    Q_GADGET
};

// Mutes and unmutes channels and topics on the server. Nothing changes locally: the chat list
// shows the change when the server's event about it arrives. Failures reach the caller.
class MuteCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")

public:
    MuteCubit(std::shared_ptr<UpdateSubscriptionSettingsUseCase> updateSubscriptionSettings,
              std::shared_ptr<UpdateTopicMutingUseCase> updateTopicMuting);

    const MuteState& state() const { return m_state; }

    // Only a channel chat with a channel id is sent; any other does nothing.
    QCoro::Task<> muteChannel(ChatEntity chat);
    QCoro::Task<> unmuteChannel(ChatEntity chat);
    QCoro::Task<> muteTopic(qint64 streamId, QString topicName);
    // Sets the topic to unmuted, never back to no policy.
    QCoro::Task<> unmuteTopic(qint64 streamId, QString topicName);

private:
    QCoro::Task<> setChannelMuted(ChatEntity chat, bool muted);
    QCoro::Task<> setTopicPolicy(qint64 streamId, QString topicName, TopicVisibilityPolicy policy);

    std::shared_ptr<UpdateSubscriptionSettingsUseCase> m_updateSubscriptionSettings;
    std::shared_ptr<UpdateTopicMutingUseCase> m_updateTopicMuting;
    MuteState m_state;
};
