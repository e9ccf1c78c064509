#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "domain/messages/use_cases/messages_use_cases.h"

class RealTimeService;

// Provisional stand-in for the app-wide message actions: what they are built from.
class MessagesCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")

public:
    struct Dependencies {
        std::shared_ptr<RealTimeService> realTimeService;
        std::shared_ptr<GetMessagesUseCase> getMessages;
        std::shared_ptr<AddEmojiReactionUseCase> addEmojiReaction;
        std::shared_ptr<RemoveEmojiReactionUseCase> removeEmojiReaction;
        std::shared_ptr<UpdateMessagesFlagsUseCase> updateMessagesFlags;
        std::shared_ptr<DeleteMessageUseCase> deleteMessage;
        std::shared_ptr<GetMessageByIdUseCase> getMessageById;
    };

    explicit MessagesCubit(Dependencies dependencies) : m_dependencies(std::move(dependencies)) {}

private:
    Dependencies m_dependencies;
};
