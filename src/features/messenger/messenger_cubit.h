#pragma once

#include <QList>
#include <QObject>

#include <memory>

#include "domain/all_chats/use_cases/all_chats_use_cases.h"
#include "domain/chats/entities/chat_entity.h"
#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/users/use_cases/users_use_cases.h"
#include "services/notifications/chat_list_access.h"

class MultiPollingService;
class ProfileCubit;

struct MessengerState {
    Q_GADGET

public:
    // The chats of the selected organization.
    QList<ChatEntity> chats;
    std::optional<ChatEntity> selectedChat;
    std::optional<QString> selectedTopic;
    std::optional<qint64> focusedMessageId;
};

// Provisional stand-in for the chat list state holder: its state, what it is built from, and
// selecting a chat. The chat list feature brings loading the chats (until then there are none)
// and adding a channel's chat.
class MessengerCubit : public ChatListAccess {
    Q_OBJECT
    Q_PROPERTY(MessengerState state READ state NOTIFY stateChanged)

public:
    struct Dependencies {
        std::shared_ptr<AddFolderUseCase> addFolder;
        std::shared_ptr<GetFoldersUseCase> getFolders;
        std::shared_ptr<UpdateFolderUseCase> updateFolder;
        std::shared_ptr<DeleteFolderUseCase> deleteFolder;
        std::shared_ptr<GetMessagesUseCase> getMessages;
        std::shared_ptr<GetTopicsUseCase> getTopics;
        std::shared_ptr<MultiPollingService> multiPollingService;
        std::shared_ptr<PinChatUseCase> pinChat;
        std::shared_ptr<UnpinChatUseCase> unpinChat;
        std::shared_ptr<GetPinnedChatsUseCase> getPinnedChats;
        std::shared_ptr<SetFoldersForChatUseCase> setFoldersForChat;
        std::shared_ptr<GetFolderIdsForChatUseCase> getFolderIdsForChat;
        std::shared_ptr<UpdatePinnedChatOrderUseCase> updatePinnedChatOrder;
        std::shared_ptr<ProfileCubit> profileCubit;
        std::shared_ptr<GetSubscribedChannelsUseCase> getSubscribedChannels;
        std::shared_ptr<GetAllFoldersItemsUseCase> getAllFoldersItems;
        std::shared_ptr<UpdateMessagesFlagsNarrowUseCase> updateMessagesFlagsNarrow;
    };

    explicit MessengerCubit(Dependencies dependencies, QObject* parent = nullptr)
        : ChatListAccess(parent), m_dependencies(std::move(dependencies)) {}

    const MessengerState& state() const { return m_state; }

    std::optional<qint64> chatsOrganizationId() const override { return std::nullopt; }
    QList<ChatEntity> chats() const override { return m_state.chats; }
    void selectChat(const ChatEntity& chat, std::optional<QString> selectedTopic,
                    std::optional<qint64> focusedMessageId) override;
    void openChatFromMessage(const MessageEntity& message) override;
    QCoro::Task<> addChannelById(qint64 channelId) override;

Q_SIGNALS:
    void stateChanged(const MessengerState& state);

private:
    void publish(MessengerState state);

    Dependencies m_dependencies;
    MessengerState m_state;
};
