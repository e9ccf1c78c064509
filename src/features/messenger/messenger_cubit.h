#pragma once

#include <QList>
#include <QObject>

#include <memory>

#include "domain/all_chats/use_cases/all_chats_use_cases.h"
#include "domain/chats/entities/chat_entity.h"
#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/users/use_cases/users_use_cases.h"

class ProfileCubit;

struct MessengerState {
    Q_GADGET

public:
    // The chats of the selected organization.
    QList<ChatEntity> chats;
};

// Provisional stand-in for the chat list state holder: its state and what it is built from.
// The chat list feature brings everything else.
class MessengerCubit : public QObject {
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
        : QObject(parent), m_dependencies(std::move(dependencies)) {}

    const MessengerState& state() const { return m_state; }

Q_SIGNALS:
    void stateChanged(const MessengerState& state);

private:
    Dependencies m_dependencies;
    MessengerState m_state;
};
