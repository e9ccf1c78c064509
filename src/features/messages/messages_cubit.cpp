/*
 * Turns each action on a message into one use-case call and settles what becomes of its failure.
 * The coroutines share a shape: copy the use case, fill a request entity, await the call and hand
 * back the part of the answer the caller wants, if any. Errors are either inspected here, with or
 * without a rethrow, or left to travel to whoever awaits the task. toggleReaction is the one entry
 * that returns no task, so it gives its work to fireAndForget.
 */
#include "features/messages/messages_cubit.h"

#include "core/utils/async_guard.h"
#include "domain/messages/repositories/messages_request_entities.h"

MessagesCubit::MessagesCubit(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies)) {}

QCoro::Task<MessageEntity> MessagesCubit::getMessageById(qint64 messageId) {
    // The copied shared_ptr lives in the coroutine frame, so the use case outlasts the wait even
    // if the cubit is destroyed meanwhile. Nothing after the co_await touches a member, here or in
    // the other coroutines below; code added there would need a guard on the cubit.
    const auto useCase = m_dependencies.getMessageById;
    try {
        SingleMessageRequestEntity request;
        request.messageId = messageId;
        QCoro::Task<SingleMessageResponseEntity> fetching = useCase->call(request);
        SingleMessageResponseEntity answer = co_await fetching;
        co_return std::move(answer.message);
    } catch (...) {
        inspectError(std::current_exception(), "MessagesCubit::getMessageById");
        // The caller expects a message and there is none to return, so the original exception goes
        // on after it was inspected.
        throw;
    }
}

QCoro::Task<QList<MessageEntity>> MessagesCubit::getMessagesListByIds(QList<qint64> messageIds) {
    const auto useCase = m_dependencies.getMessages;
    MessagesRequestEntity request;
    // An empty id list is sent like any other; there is no shortcut for it.
    request.idList = std::move(messageIds);
    request.renderHtml = false;
    request.includeAnchor = true;
    QCoro::Task<MessagesResponseEntity> fetching = useCase->call(std::move(request));
    MessagesResponseEntity answer = co_await fetching;
    co_return std::move(answer.messages);
}

QCoro::Task<> MessagesCubit::addEmojiReaction(qint64 messageId, QString emojiName) {
    const auto useCase = m_dependencies.addEmojiReaction;
    EmojiReactionRequestEntity request;
    request.messageId = messageId;
    request.emoji = std::move(emojiName);
    QCoro::Task<EmojiReactionResponseEntity> adding = useCase->call(std::move(request));
    co_await adding;
}

QCoro::Task<> MessagesCubit::removeEmojiReaction(qint64 messageId, QString emojiName) {
    const auto useCase = m_dependencies.removeEmojiReaction;
    try {
        EmojiReactionRequestEntity request;
        request.messageId = messageId;
        request.emoji = std::move(emojiName);
        QCoro::Task<EmojiReactionResponseEntity> removing = useCase->call(std::move(request));
        co_await removing;
    } catch (...) {
        inspectError(std::current_exception(), "MessagesCubit::removeEmojiReaction");
    }
}

void MessagesCubit::toggleReaction(double messageId, const QString& emojiName, bool mine) {
    // QML numbers are doubles, exact for whole numbers up to 2^53, so an id in that range comes
    // through the cast unchanged.
    const auto id = qint64(messageId);
    // Both coroutines take the name by value: they keep their own copy after this call and its
    // reference are gone.
    if (mine)
        fireAndForget(removeEmojiReaction(id, emojiName), "MessagesCubit::toggleReaction");
    else
        fireAndForget(addEmojiReaction(id, emojiName), "MessagesCubit::toggleReaction");
}

QCoro::Task<> MessagesCubit::addStarredFlag(qint64 messageId) {
    return changeStar(messageId, true);
}

QCoro::Task<> MessagesCubit::removeStarredFlag(qint64 messageId) {
    return changeStar(messageId, false);
}

// One request serves both directions, with the single id in a list and only the operation
// differing. The try covers the call as well as the wait, so an exception thrown before the first
// suspension is handled too.
QCoro::Task<> MessagesCubit::changeStar(qint64 messageId, bool add) {
    const auto useCase = m_dependencies.updateMessagesFlags;
    UpdateMessagesFlagsRequestEntity request;
    request.messages.append(messageId);
    request.op = add ? UpdateMessageFlagsOp::add : UpdateMessageFlagsOp::remove;
    request.flag = MessageFlag::starred;
    try {
        QCoro::Task<> changing = useCase->call(std::move(request));
        co_await changing;
    } catch (...) {
        inspectError(std::current_exception(), "MessagesCubit::changeStar");
    }
}

QCoro::Task<> MessagesCubit::deleteMessage(qint64 messageId) {
    const auto useCase = m_dependencies.deleteMessage;
    try {
        DeleteMessageRequestEntity request;
        request.messageId = messageId;
        QCoro::Task<DeleteMessageResponseEntity> deleting = useCase->call(request);
        co_await deleting;
    } catch (...) {
        inspectError(std::current_exception(), "MessagesCubit::deleteMessage");
        throw;
    }
}
