#pragma once

#include <QObject>

#include <memory>

#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/users/use_cases/users_use_cases.h"

class MultiPollingService;

// Provisional stand-in for the state holder of a channel conversation: what it is built from.
// The conversation feature brings everything else.
class ChannelChatCubit : public QObject {
    Q_OBJECT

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

private:
    Dependencies m_dependencies;
};
