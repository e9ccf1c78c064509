#pragma once

#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "core/utils/ordered_id_set.h"
#include "domain/channels/entities/stream_entity.h"
#include "domain/channels/entities/topic_entity.h"
#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "features/chat/chat_cubit_mixin.h"

class MultiPollingService;

// The open channel or topic.
struct ChannelChatState : ConversationState {
    // Its subscriber count is the server's, else the subscribers listed, else none.
    std::optional<StreamEntity> channel;
    // None: the whole channel.
    std::optional<TopicEntity> topic;
    // The first page is being loaded.
    bool isMessagesPending = false;
    // The subscribers, senders of the first page first (newest first); empty until loaded.
    OrderedIdSet channelMembers;

    // The topic's name when a topic is open, else the channel's, else "".
    QString title() const;
    QVariantList memberIds() const;
};

// The state holder of the open channel or topic: the channel with its subscribers, the messages
// page by page kept current from the event hub, and sending under the topic. The chat list's
// information panel reads its channel, topic and subscribers.
class ChannelChatCubit : public ChatCubitMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(QString title READ title NOTIFY channelChanged)
    Q_PROPERTY(double channelId READ channelId NOTIFY channelChanged)
    Q_PROPERTY(QString topicName READ topicName NOTIFY channelChanged)
    // The header's channel: its name ("" until loaded) and its subscriber count (-1 while
    // unknown: not loaded, or neither the server nor the subscriber list gave it).
    Q_PROPERTY(bool channelLoaded READ channelLoaded NOTIFY channelChanged)
    Q_PROPERTY(QString channelName READ channelName NOTIFY channelChanged)
    Q_PROPERTY(double subscriberCount READ subscriberCount NOTIFY channelChanged)
    Q_PROPERTY(QVariantList channelMembers READ channelMembers NOTIFY channelChanged)
    Q_PROPERTY(bool isMessagesPending READ isMessagesPending NOTIFY pagingChanged)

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
        // The attach menu's choosers; none leaves picking out.
        std::shared_ptr<FilePickerService> filePicker;
    };

    explicit ChannelChatCubit(Dependencies dependencies, QObject* parent = nullptr);

    const ChannelChatState& state() const { return m_state; }
    QString title() const { return m_state.title(); }
    double channelId() const { return m_state.channel ? double(m_state.channel->streamId) : -1; }
    QString topicName() const { return m_state.topic ? m_state.topic->topicName : QString(); }
    QVariantList channelMembers() const { return m_state.memberIds(); }
    bool channelLoaded() const { return m_state.channel.has_value(); }
    QString channelName() const { return m_state.channel ? m_state.channel->name : QString(); }
    double subscriberCount() const {
        return m_state.channel && m_state.channel->subscriberCount
                   ? double(*m_state.channel->subscriberCount)
                   : -1;
    }
    bool isMessagesPending() const { return m_state.isMessagesPending; }

    // Opens a channel (no topic name: the whole channel): the channel and its subscribers, then
    // the first page at the message given, else at the oldest unread one, else the newest.
    QCoro::Task<> getInitialData(std::optional<qint64> firstMessageId, qint64 channelId,
                                 std::optional<QString> topicName,
                                 std::optional<qint64> myUserId = {});
    // A channel or topic chosen in a view. Another channel opens afresh; another topic of the
    // open channel reloads its messages; the same one does nothing. A negative id: none.
    Q_INVOKABLE void openChannel(double channelId, const QString& topicName,
                                 double firstMessageId = -1);
    // A screen of the channel opens: it loads afresh, whatever was open before.
    Q_INVOKABLE void open(double channelId, const QString& topicName, double firstMessageId,
                          double myUserId);
    // The channel and its subscribers in the server's order. Without subscribers the channel
    // still opens; without the channel nothing loads.
    QCoro::Task<> getChannel(qint64 channelId);
    void getChannelTopics(qint64 channelId, std::optional<QString> topicName);
    // The first page; `opening`: as a channel or topic opened asks for it (loadFirstPage).
    QCoro::Task<> getChannelMessages(std::optional<qint64> firstMessageId = {},
                                     bool opening = false);
    Q_INVOKABLE void showNewestMessages();
    // Sends under the topic ("" for none); the HTTP client's error reaches the caller.
    QCoro::Task<> sendMessage(QString text, qint64 channelId, std::optional<QString> topicName,
                              bool withUploads = true);
    Q_INVOKABLE void send(const QString& text);
    // Into the open topic; before the channel has loaded the message cannot go (MessageNotSent).
    QCoro::Task<> sendToConversation(QString text, bool withUploads = true) override;

    QList<qint64> getChannelMembers() const override { return m_state.channelMembers.values(); }

Q_SIGNALS:
    void channelChanged();

protected:
    ConversationState& common() override { return m_state; }
    std::optional<QList<MessageNarrowEntity>> narrow() const override;
    bool belongsHere(const MessageEntity& message) const override;
    void onMessagesMoved(const UpdateMessageEventEntity& event) override;
    // The channel's record when it is missing, then the first page.
    QCoro::Task<> reload() override;

private:
    void notifyChannel();
    void setMessagesPending(bool pending);

    Dependencies m_dependencies;
    ChannelChatState m_state;
    // The channel asked for last, loaded or not.
    qint64 m_channelId = -1;
};
