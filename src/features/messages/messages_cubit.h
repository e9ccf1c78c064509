#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "domain/messages/entities/message_entity.h"
#include "domain/messages/use_cases/messages_use_cases.h"

// Its list is empty at the start and no operation changes it: views act through the
// operations and see their effect when the event queue reports it.
struct MessagesState {
    Q_GADGET

public:
    QList<MessageEntity> messages;
};

// The app-wide actions on one message already on screen: fetch it (or several) as Markdown,
// react, star, delete. Each is one request; none changes what is shown.
class MessagesCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")

public:
    struct Dependencies {
        std::shared_ptr<GetMessagesUseCase> getMessages;
        std::shared_ptr<GetMessageByIdUseCase> getMessageById;
        std::shared_ptr<AddEmojiReactionUseCase> addEmojiReaction;
        std::shared_ptr<RemoveEmojiReactionUseCase> removeEmojiReaction;
        std::shared_ptr<UpdateMessagesFlagsUseCase> updateMessagesFlags;
        std::shared_ptr<DeleteMessageUseCase> deleteMessage;
    };

    explicit MessagesCubit(Dependencies dependencies, QObject* parent = nullptr);

    const MessagesState& state() const { return m_state; }

    // The message with its Markdown source; a failure is inspected and passed on.
    QCoro::Task<MessageEntity> getMessageById(qint64 messageId);
    // The messages with their Markdown source, in the server's order; a failure passes on.
    QCoro::Task<QList<MessageEntity>> getMessagesListByIds(QList<qint64> messageIds);
    // A failure passes on.
    QCoro::Task<> addEmojiReaction(qint64 messageId, QString emojiName);
    // Failures of these three are inspected and swallowed.
    QCoro::Task<> removeEmojiReaction(qint64 messageId, QString emojiName);
    QCoro::Task<> addStarredFlag(qint64 messageId);
    QCoro::Task<> removeStarredFlag(qint64 messageId);
    // A failure is inspected and passed on.
    QCoro::Task<> deleteMessage(qint64 messageId);

    // A tap on a reaction chip: takes the user's reaction back when it is theirs, else adds it.
    // Nothing is shown for a failure; the chip stays as the event queue last reported it.
    Q_INVOKABLE void toggleReaction(double messageId, const QString& emojiName, bool mine);

private:
    QCoro::Task<> changeStar(qint64 messageId, bool add);

    Dependencies m_dependencies;
    MessagesState m_state;
};
