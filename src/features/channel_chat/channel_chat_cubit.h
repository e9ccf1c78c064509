#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <utility>

#include "core/utils/ordered_id_set.h"
#include "domain/channels/entities/stream_entity.h"
#include "domain/channels/entities/topic_entity.h"
#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/users/use_cases/users_use_cases.h"

class MultiPollingService;

// What the chat list reads of the open channel: the channel, the open topic (none for the
// whole channel) and the channel's subscribers, empty until loaded. No value equality.
struct ChannelChatState {
    Q_GADGET
    QML_VALUE_TYPE(channelChatState)
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(QVariantList channelMembers READ memberIds)

public:
    std::optional<StreamEntity> channel;
    std::optional<TopicEntity> topic;
    OrderedIdSet channelMembers;

    // The topic's name when a topic is open, else the channel's, else "".
    QString title() const;
    QVariantList memberIds() const;
};

// Provisional stand-in for the state holder of a channel conversation: what it is built from,
// and the channel, topic and members that the information panel reads. The conversation
// feature brings everything else.
class ChannelChatCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(ChannelChatState state READ state NOTIFY stateChanged)

public:
    struct Dependencies {
        std::shared_ptr<MultiPollingService> multiPollingService;
        std::shared_ptr<GetMessagesUseCase> getMessages;
        std::shared_ptr<UpdateMessagesFlagsUseCase> updateMessagesFlags;
        std::shared_ptr<SendMessageUseCase> sendMessage;
        std::shared_ptr<GetChannelByIdUseCase> getChannelById;
        std::shared_ptr<GetTopicsUseCase> getTopics;
        std::shared_ptr<UploadFileUseCase> uploadFile;
        std::shared_ptr<UpdateMessageUseCase> updateMessage;
        std::shared_ptr<GetUsersUseCase> getUsers;
        std::shared_ptr<GetChannelMembersUseCase> getChannelMembers;
    };

    explicit ChannelChatCubit(Dependencies dependencies)
        : m_dependencies(std::move(dependencies)) {}

    const ChannelChatState& state() const { return m_state; }

    // A channel or one of its topics is opened (no name: the whole channel). Another channel
    // starts afresh and loads itself; the same one only changes its topic.
    Q_INVOKABLE void openChannel(qint64 channelId, const QString& topicName);
    // The channel and its subscribers (in the server's order), published together. A failure
    // is swallowed and publishes nothing; the next opening of that channel tries again.
    QCoro::Task<> getChannel(qint64 channelId);

Q_SIGNALS:
    void stateChanged(const ChannelChatState& state);

private:
    void publish(ChannelChatState state);

    Dependencies m_dependencies;
    ChannelChatState m_state;
    // The channel opened last, with its organization: channel ids repeat across servers.
    std::optional<std::pair<std::optional<qint64>, qint64>> m_opened;
    // Only the latest load publishes: an earlier answer arriving late must not replace it.
    int m_generation = 0;
};
