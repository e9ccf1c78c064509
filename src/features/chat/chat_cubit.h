#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "domain/messages/use_cases/messages_use_cases.h"
#include "domain/users/use_cases/users_use_cases.h"

class MultiPollingService;

// Provisional stand-in for the state holder of a direct or group conversation: what it is
// built from. The conversation feature brings everything else.
class ChatCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")

public:
    struct Dependencies {
        std::shared_ptr<MultiPollingService> multiPollingService;
        std::shared_ptr<GetMessagesUseCase> getMessages;
        std::shared_ptr<SendMessageUseCase> sendMessage;
        std::shared_ptr<UpdateMessagesFlagsUseCase> updateMessagesFlags;
        std::shared_ptr<GetUserByIdUseCase> getUserById;
        std::shared_ptr<GetUserPresenceUseCase> getUserPresence;
        std::shared_ptr<UploadFileUseCase> uploadFile;
        std::shared_ptr<UpdateMessageUseCase> updateMessage;
        std::shared_ptr<GetUsersUseCase> getUsers;
    };

    explicit ChatCubit(Dependencies dependencies) : m_dependencies(std::move(dependencies)) {}

private:
    Dependencies m_dependencies;
};
